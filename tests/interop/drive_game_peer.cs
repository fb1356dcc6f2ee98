// A .NET peer for the stored save format. Compiled as the assembly DriveGame
// so that BinaryFormatter writes and expects the same library name as ours.
//
//   DriveGame.exe read KEYHEX LIMIT SETTINGS_FILE ANALYTICS_FILE
//       prints every field of the two stored records, one "Class.Field=value" a line
//   DriveGame.exe write KEYHEX LIMIT OUT_DIR
//       stores the sample records: settings.txt / analytics.txt (stored text) and
//       settings.bin / analytics.bin (the message bytes)
//
// KEYHEX is the scrambler key as UTF-16 code units, four hex digits each.
using System;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public class GameManager {
    public enum ControlMethods { Joystick = 0, Tilt = 1 }
}

[Serializable]
public class SettingsStore {
    public bool SoundEnabled;
    public bool MusicEnabled;
    public GameManager.ControlMethods ControlMethod;
    public bool IsRightHanded;

    public SettingsStore(bool InSoundEnabled, bool InMusicEnabled, GameManager.ControlMethods InControlMethod) {
        SoundEnabled = InSoundEnabled;
        MusicEnabled = InMusicEnabled;
        ControlMethod = InControlMethod;
        IsRightHanded = true;
    }
}

[Serializable]
public class AnalyticsStore {
    public int TotalPlays;
    public float TotalPlayTime;
    public int TotalLaunches;
    public int TotalCompleted;
    public int TotalFailed;
    public int TotalSkipped;
    public int TotalRetries;
    public int LastSelectedVehicleID;
    public int TotalLevelsUnlocked;
    public bool HasSeenIntroTutorial;
    public bool HasSelectedControls;
}

public static class Peer {
    static string Key;
    static int Limit;

    static string Scramble(string text) {
        char[] t = text.ToCharArray();
        int stride = t.Length < Limit ? 1 : Math.Max(t.Length / Limit, 1);
        int count = t.Length / stride;
        for (int k = 0; k < count; k++) {
            int p = k * stride;
            t[p] = (char)(t[p] ^ Key[p % Key.Length]);
        }
        return new string(t);
    }

    const string Reserved = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";

    static string Escape(string text) {
        var sb = new StringBuilder();
        foreach (byte b in Encoding.UTF8.GetBytes(text)) {
            if (b == 0x20) sb.Append('+');
            else if (b < 0x20 || b > 0x7E || Reserved.IndexOf((char)b) >= 0) sb.Append('%').Append(b.ToString("x2"));
            else sb.Append((char)b);
        }
        return sb.ToString();
    }

    static string Unescape(string text) {
        var bytes = new MemoryStream();
        for (int i = 0; i < text.Length; i++) {
            char c = text[i];
            if (c == '+') bytes.WriteByte(0x20);
            else if (c == '%') {
                bytes.WriteByte(byte.Parse(text.Substring(i + 1, 2), NumberStyles.HexNumber));
                i += 2;
            } else bytes.WriteByte((byte)c);
        }
        return Encoding.UTF8.GetString(bytes.ToArray());
    }

    static object Load(string path) {
        string base64 = Scramble(Unescape(File.ReadAllText(path)));
        return new BinaryFormatter().Deserialize(new MemoryStream(Convert.FromBase64String(base64)));
    }

    static void Store(object record, string dir, string name) {
        var stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, record);
        File.WriteAllBytes(Path.Combine(dir, name + ".bin"), stream.ToArray());
        string stored = Escape(Scramble(Convert.ToBase64String(stream.GetBuffer(), 0, (int)stream.Capacity)));
        File.WriteAllText(Path.Combine(dir, name + ".txt"), stored);
    }

    static void Print(object record) {
        foreach (FieldInfo f in record.GetType().GetFields()) {
            object v = f.GetValue(record);
            string text = v is float ? ((float)v).ToString("R", CultureInfo.InvariantCulture)
                                     : Convert.ToString(v, CultureInfo.InvariantCulture);
            Console.WriteLine(record.GetType().Name + "." + f.Name + "=" + text);
        }
    }

    public static int Main(string[] args) {
        if (args.Length < 3) {
            Console.Error.WriteLine("usage: DriveGame.exe read|write KEYHEX LIMIT ...");
            return 2;
        }
        var key = new StringBuilder();
        for (int i = 0; i + 4 <= args[1].Length; i += 4) key.Append((char)int.Parse(args[1].Substring(i, 4), NumberStyles.HexNumber));
        Key = key.ToString();
        Limit = int.Parse(args[2], CultureInfo.InvariantCulture);
        if (args[0] == "read" && args.Length == 5) {
            Print((SettingsStore)Load(args[3]));
            Print((AnalyticsStore)Load(args[4]));
            return 0;
        }
        if (args[0] == "write" && args.Length == 4) {
            var settings = new SettingsStore(true, false, GameManager.ControlMethods.Tilt);
            settings.IsRightHanded = false;
            var analytics = new AnalyticsStore();
            analytics.TotalPlays = 17;
            analytics.TotalPlayTime = 1234.75f;
            analytics.TotalLaunches = 9;
            analytics.TotalCompleted = 1;
            analytics.TotalFailed = 2;
            analytics.TotalSkipped = 3;
            analytics.TotalRetries = -5;
            analytics.LastSelectedVehicleID = 4;
            analytics.TotalLevelsUnlocked = 6;
            analytics.HasSeenIntroTutorial = true;
            analytics.HasSelectedControls = false;
            Store(settings, args[3], "settings");
            Store(analytics, args[3], "analytics");
            return 0;
        }
        Console.Error.WriteLine("bad arguments");
        return 2;
    }
}
