/*
 * Mirrors the voices of the game's AudioSources onto OpenAL once per Present. Sync stamps a
 * channel for each voice and sends OpenAL what changed; channels left unstamped then give their
 * source back to the pool, and buffers whose clip has died are deleted. Channels are keyed by
 * voice id and buffers by clip address, and Backend holds both along with the device and context.
 * Open and OpenLoopback hand a fresh device to Backend::Start before the backend is used; after
 * Release the handles are null and Present returns at once.
 */
#include "engine/audio/openal_audio_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {

// One OpenAL source playing one voice of an AudioSource.
struct Channel {
    ALuint source = 0;  // 0: silent for now (the pool is empty) or for good (noBuffer)
    // Set when the clip has no usable buffer, so Attach gives up at once instead of asking again
    // each frame.
    bool noBuffer = false;
    // Number of the last frame in which Sync met this voice; Present drops the channel when it
    // falls behind.
    long long seen = 0;
    // What Sync last asked for, not OpenAL's own state: a clip that has run out can still be
    // marked running here.
    bool running = false;
    bool looping = false;
    // Last value sent to OpenAL. -1 means nothing sent yet, so the next comparison in Sync differs
    // and sends it.
    float gain = -1.0f;
    float pitch = -1.0f;
    Vector3 position{0, 0, 0};
};

// Holds the clip weakly, so that the upload does not keep it alive; expiry is the signal to free
// the buffer.
struct ClipBuffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;  // 0: the upload failed; the clip plays silent
};

// A mixer gain above 1 (positive decibels, one-shots louder than their source) is allowed.
constexpr float MaxSourceGain = 16.0f;

}  // namespace

struct OpenALAudioDevice::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
    // AL_SOFT_deferred_updates: a frame's changes reach the mix together.
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    bool canCheckConnection = false;
    bool disconnected = false;
    // Counts the Present calls that reach the mixer; the stamp compared with Channel::seen.
    long long frame = 0;
    // Fallback until Start reads the device's own figure; AcquireSource lowers it if OpenAL gives
    // out earlier.
    int maxSources = 256;
    // Sources made so far, whether in use or free. They are reused and not deleted before Release,
    // so this does not fall while the device runs.
    int generatedSources = 0;
    bool warnedPoolFull = false;
    std::vector<ALuint> freeSources;
    std::unordered_map<std::uint64_t, Channel> channels;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers;

    ~Backend() { Release(); }

    // Takes ownership of the device even on failure: Release closes it, so the caller must not.
    // The context has to be current before the extension queries below, which ask the current
    // context.
    bool Start(ALCdevice* openedDevice, const ALCint* attributes) {
        device = openedDevice;
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            Debug::LogError("Audio: OpenAL could not create a context on the device");
            Release();
            return false;
        }
        if (alIsExtensionPresent("AL_SOFT_deferred_updates") == AL_TRUE) {
            deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
            processUpdates =
                reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
            // Both or neither: Present tests the two pointers separately, and deferring without
            // processing would hold the changes back.
            if (!deferUpdates || !processUpdates) {
                deferUpdates = nullptr;
                processUpdates = nullptr;
            }
        }
        canCheckConnection = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
        ALCint mono = 0;
        alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
        if (mono > 0) maxSources = mono;
        // AudioSource computes the fall-off; OpenAL only pans.
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        return true;
    }

    // May run twice, as after Shutdown and again from the destructor: handles are nulled and the
    // containers emptied, so the second pass finds nothing to do.
    void Release() {
        if (context && MakeCurrent()) {
            for (auto& [id, ch] : channels) {
                if (ch.source) freeSources.push_back(ch.source);
            }
            // Sources go before buffers, because OpenAL refuses to delete a buffer still attached
            // to a source.
            for (ALuint s : freeSources) alDeleteSources(1, &s);
            for (auto& [clip, b] : buffers) {
                if (b.buffer) alDeleteBuffers(1, &b.buffer);
            }
        }
        channels.clear();
        freeSources.clear();
        buffers.clear();
        generatedSources = 0;
        if (context) {
            // A current context cannot be destroyed, so it is let go first; a context that belongs
            // to someone else stays current. The device comes last, since it cannot close while it
            // has a context.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }

    // The al* calls act on whichever context is current, and another device may have changed it
    // since the last call.
    bool MakeCurrent() const {
        return context && (alcGetCurrentContext() == context || alcMakeContextCurrent(context));
    }

    // Latches the loss: after the first failed query it answers false without asking again, so the
    // error is logged once. Without the extension the device counts as connected.
    bool Connected() {
        if (disconnected) return false;
        if (!canCheckConnection) return true;
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (connected) return true;
        disconnected = true;
        Debug::LogError("Audio: the output device was disconnected; sound is off, play state still kept");
        return false;
    }

    // Returns the clip's buffer, uploading on first use. A failed upload is stored as 0 too, so it
    // is neither retried nor logged again while the clip lives.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.buffer;
            // A dead clip's address was reused by a new one.
            if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ClipBuffer entry{clip, Upload(*clip)};
        buffers.emplace(clip.get(), entry);
        return entry.buffer;
    }

    ALuint Upload(AudioClip& clip) {
        // Clears an error left by an earlier call, which the check below would otherwise blame on
        // alGenBuffers.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogError("Audio: OpenAL could not make a buffer for clip '" + clip.name + "'");
            return 0;
        }
        const bool stereo = clip.channels == 2;
        const std::vector<std::int16_t>& pcm = clip.pcm16();
        // The size is in bytes: one second of stereo at 44100 Hz is 44100 * 2 samples * 2 bytes =
        // 176400.
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogError("Audio: OpenAL refused the samples of clip '" + clip.name + "'");
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        // OpenAL keeps its own copy; a synthesised clip makes its samples again if they are read.
        clip.ReleaseSamples();
        return buffer;
    }

    // Takes a free source first and generates a new one only when none is left. Returns 0 when the
    // pool is exhausted, with one warning per device.
    ALuint AcquireSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        ALuint s = 0;
        if (generatedSources < maxSources) {
            alGetError();
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                ++generatedSources;
                // Set once per source, as ReleaseChannel leaves both alone. Relative positions
                // keep the listener at the origin; the raised maximum is needed because OpenAL
                // caps gain at 1 by default.
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                alSourcef(s, AL_MAX_GAIN, MaxSourceGain);
                return s;
            }
            // OpenAL gave fewer sources than the limit promised. Lowering the limit to the number
            // reached spares later calls the failing request.
            maxSources = generatedSources;
        }
        if (!warnedPoolFull) {
            warnedPoolFull = true;
            Debug::LogWarning("Audio: all " + std::to_string(generatedSources) +
                              " OpenAL sources are in use; further voices play silent");
        }
        return 0;
    }

    // Gives the channel an OpenAL source playing the voice's clip from where the voice is.
    bool Attach(Channel& ch, const AudioVoice& voice) {
        if (ch.noBuffer) return false;
        // The buffer comes before the source, so a clip that cannot be uploaded takes nothing from
        // the pool.
        const ALuint buffer = BufferFor(voice.clip);
        if (!buffer) {
            ch.noBuffer = true;
            return false;
        }
        ch.source = AcquireSource();
        if (!ch.source) return false;
        alSourcei(ch.source, AL_BUFFER, static_cast<ALint>(buffer));
        // A voice that waited for a source joins in step: at position 1.5 it starts 1.5 seconds
        // into the clip.
        alSourcef(ch.source, AL_SEC_OFFSET, static_cast<float>(voice.position));
        ch.running = false;
        // A pooled source still carries the gain and pitch of its previous voice, so both must be
        // sent again. Sync resends looping and position on its `attached` flag.
        ch.gain = ch.pitch = -1.0f;
        return true;
    }

    void ReleaseChannel(Channel& ch) {
        if (!ch.source) return;
        // Rewind, not stop: the next voice on this source must start from AL_INITIAL.
        alSourceRewind(ch.source);
        // Detaches the buffer, so that Present can delete it once the clip is gone.
        alSourcei(ch.source, AL_BUFFER, 0);
        freeSources.push_back(ch.source);
        ch.source = 0;
    }

    // Works out position, gain, pitch and running state once for the source, then applies them to
    // each of its voices. Values are compared with the channel's copy, so an unchanged voice costs
    // no property calls.
    void Sync(const AudioSource& src) {
        const Transform* t = src.transform();
        const bool spatial = src.spatialBlend > 0.0f && t;
        const Vector3 local = spatial ? AudioListener::WorldToListener(t->position()) : Vector3{0, 0, 0};
        // OpenAL is right-handed: forward is -Z.
        const Vector3 alPosition{local.x, local.y, -local.z};
        const float gain = src.audibleGain() * src.DistanceAttenuation(local.magnitude());
        const float pitch = src.effectivePitch();
        // OpenAL does not accept a pitch of zero, so a pitch of zero or less pauses the voice; the
        // pitch last sent stays in place below.
        const bool running = src.isPlaying() && !AudioListener::pause && pitch > 0.0f;

        for (const AudioVoice& voice : src.voices()) {
            Channel& ch = channels[voice.id];
            ch.seen = frame;
            // A voice without a source tries again each frame: one may have come free.
            const bool attached = !ch.source && Attach(ch, voice);
            if (!ch.source) continue;
            const bool looping = !voice.oneShot && src.loop;
            if (looping != ch.looping || attached) {
                ch.looping = looping;
                alSourcei(ch.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
            }
            const float voiceGain = std::min(gain * voice.volumeScale, MaxSourceGain);
            if (voiceGain != ch.gain) {
                ch.gain = voiceGain;
                alSourcef(ch.source, AL_GAIN, voiceGain);
            }
            if (pitch > 0.0f && pitch != ch.pitch) {
                ch.pitch = pitch;
                alSourcef(ch.source, AL_PITCH, pitch);
            }
            if (attached || !(alPosition == ch.position)) {
                ch.position = alPosition;
                alSource3f(ch.source, AL_POSITION, alPosition.x, alPosition.y, alPosition.z);
            }
            // Acts on changes only. alSourcePlay on a source that is already playing would restart
            // it from the beginning, while on a paused one it resumes.
            if (running && !ch.running) {
                ALint state = AL_INITIAL;
                alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
                // A voice OpenAL already finished (a hair before our clock did) is not replayed.
                if (state != AL_STOPPED) alSourcePlay(ch.source);
            } else if (!running && ch.running) {
                alSourcePause(ch.source);
            }
            ch.running = running;
        }
    }

    void Present() {
        if (!device || !MakeCurrent() || !Connected()) return;
        ++frame;
        if (deferUpdates) deferUpdates();
        for (const AudioSource* src : AudioSource::All()) {
            if (!src->voices().empty()) Sync(*src);
        }
        // Voices that ended, or whose AudioSource is gone, were not stamped this frame. Their
        // sources become available to waiting voices in the next frame.
        for (auto it = channels.begin(); it != channels.end();) {
            if (it->second.seen == frame) {
                ++it;
                continue;
            }
            ReleaseChannel(it->second);
            it = channels.erase(it);
        }
        // Runs after the channel sweep, which detaches buffers from the sources it frees.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (!it->second.clip.expired()) {
                ++it;
                continue;
            }
            if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
            it = buffers.erase(it);
        }
        if (processUpdates) processUpdates();
    }
};

OpenALAudioDevice::OpenALAudioDevice(std::unique_ptr<Backend> backend) : al(std::move(backend)) {}

// Defined here because unique_ptr needs the complete Backend to delete it.
OpenALAudioDevice::~OpenALAudioDevice() = default;

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Debug::LogWarning("Audio: OpenAL could not open the default output device");
        return nullptr;
    }
    auto backend = std::make_unique<Backend>();
    if (!backend->Start(device, nullptr)) return nullptr;
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Debug::Log(std::string("Audio: OpenAL output on '") + (deviceName ? deviceName : "?") + "'");
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(backend)));
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenLoopback(int frequency) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        Debug::LogWarning("Audio: OpenAL has no loopback device (ALC_SOFT_loopback)");
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    // Until Start takes the device over, each early return has to close it by hand.
    if (!device || !supported || !render) {
        Debug::LogWarning("Audio: the OpenAL loopback device could not be opened");
        if (device) alcCloseDevice(device);
        return nullptr;
    }
    if (!supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Debug::LogWarning("Audio: the OpenAL loopback device cannot render stereo float at " +
                          std::to_string(frequency) + " Hz");
        alcCloseDevice(device);
        return nullptr;
    }
    // Key and value pairs ended by 0, asking for the same format that was just tested.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    auto backend = std::make_unique<Backend>();
    if (!backend->Start(device, attributes)) return nullptr;
    // Set for loopback devices alone, which is what makes RenderSamples return false on a playback
    // device.
    backend->renderSamples = render;
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(backend)));
}

void OpenALAudioDevice::Shutdown() {
    al->Release();
}

void OpenALAudioDevice::Present() {
    al->Present();
}

// `out` must have room for 2 * frames floats: 512 frames need 1024. Returns false and leaves it
// untouched after Shutdown.
bool OpenALAudioDevice::RenderSamples(float* out, int frames) {
    if (!al->renderSamples || !al->device || !out || frames <= 0 || !al->MakeCurrent()) return false;
    al->renderSamples(al->device, out, frames);
    return true;
}

int OpenALAudioDevice::activeVoiceCount() const {
    int n = 0;
    for (const auto& [id, ch] : al->channels) n += ch.source ? 1 : 0;
    return n;
}

}  // namespace engine
