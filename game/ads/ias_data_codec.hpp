#pragma once
// The stored form of the in-house advert data: the list of advert files as a
// .NET binary object graph (MS-NRBF) in a growable buffer, whole buffer in
// Base64. Image state is reset on the way out because images are reloaded
// each run.
#include <string>
#include <string_view>

#include "formats/result.hpp"
#include "game/ads/ias_manager.hpp"

namespace game {

class IAS_DataCodec {
public:
    // The text to store, or the failure ("IAS encode fail - ..." is the caller's).
    static formats::Result<std::string> Encode(const IAS_Manager::AdFileList& data);
    // Decodes the stored text. Base64 errors start with "data corrupt", graph
    // errors with "decode fail", so the caller can report them apart.
    struct DecodeError {
        bool base64 = false;
        std::string message;
    };
    static formats::Result<IAS_Manager::AdFileList> Decode(std::string_view base64, DecodeError* error);
};

}  // namespace game
