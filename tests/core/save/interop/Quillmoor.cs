// The reference side of the save-file interoperability test: the game's two saved classes as the game's
// .NET build declares them, serialised and read by the standard binary formatter.
//   Quillmoor.exe list             one line per case: its name and how the C++ side compares it
//   Quillmoor.exe write CASE FILE  writes the case's state with the binary formatter
//   Quillmoor.exe dump FILE        reads a file with the binary formatter and prints its members as JSON
// Built by mcs as Quillmoor.exe, so the classes live in the library named Quillmoor.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class LevelStatus {
    public int numWorld;
    public int numLevel;
    public int status;
    public LevelStatus(int numWorld, int numLevel, int status) {
        this.numWorld = numWorld;
        this.numLevel = numLevel;
        this.status = status;
    }
}

public class EstadoJuego {
    [Serializable]
    public class DatosAGuardar {
        public bool muteMusic = false;
        public bool muteSfx = false;
        public int spinTickets = 1;
        public int bombasDeColor = 0;
        public int bombasEnCruz = 0;
        public int toquesMagicos = 0;
        public int toquesHelados = 0;
        public int adCoins = 0;
        public List<LevelStatus> levels = new List<LevelStatus>();
        public int nextPromo = 0;
        public bool guideCompleted = false;
        public int gamesPlayed = 0;
    }
}

public static class Program {
    // canonical: our writer must give the same bytes for a list built by appending;
    // layout: the same bytes when told the stored capacity and change counter;
    // read: both sides read each other's files to the same values (bytes may differ).
    static readonly string[][] Cases = {
        new[] {"first-run", "canonical"}, new[] {"null-list", "canonical"}, new[] {"one", "canonical"},
        new[] {"four", "canonical"}, new[] {"five", "canonical"}, new[] {"120", "canonical"},
        new[] {"300", "canonical"}, new[] {"700", "canonical"}, new[] {"extremes", "canonical"},
        new[] {"null-entry", "canonical"}, new[] {"exact-capacity", "layout"}, new[] {"removals", "layout"},
        new[] {"cleared", "layout"}, new[] {"shared-entry", "read"}, new[] {"types-when-needed", "read"},
    };

    static List<LevelStatus> Catalogue(int count) {
        var list = new List<LevelStatus>();
        for (int i = 0; i < count; i++) {
            int status = i < count / 2 ? (i * 7) % 4 : -1;
            list.Add(new LevelStatus(i / 30 + 1, i % 30 + 1, status));
        }
        return list;
    }

    static EstadoJuego.DatosAGuardar Make(string name) {
        var d = new EstadoJuego.DatosAGuardar();
        if (name == "first-run") return d;
        d.muteMusic = true; d.spinTickets = 3; d.bombasDeColor = 5; d.bombasEnCruz = 2; d.toquesMagicos = 1;
        d.toquesHelados = 4; d.adCoins = 250; d.nextPromo = 7; d.guideCompleted = true; d.gamesPlayed = 42;
        switch (name) {
            case "null-list": d.levels = null; break;
            case "one": d.levels.Add(new LevelStatus(1, 1, 3)); break;
            case "four": d.levels = Catalogue(4); break;
            case "five": d.levels = Catalogue(5); break;
            case "120": d.levels = Catalogue(120); break;
            case "300": d.levels = Catalogue(300); break;
            case "700": d.levels = Catalogue(700); break;
            case "extremes":
                d.muteSfx = true; d.spinTickets = int.MaxValue; d.bombasDeColor = int.MinValue;
                d.bombasEnCruz = -1; d.toquesMagicos = int.MaxValue; d.toquesHelados = int.MinValue;
                d.adCoins = -2147483647; d.nextPromo = int.MinValue; d.gamesPlayed = int.MaxValue;
                d.levels.Add(new LevelStatus(int.MinValue, int.MaxValue, int.MinValue));
                d.levels.Add(new LevelStatus(0, -1, int.MaxValue));
                break;
            case "null-entry":
                d.levels.Add(new LevelStatus(1, 1, 2)); d.levels.Add(null); d.levels.Add(new LevelStatus(1, 3, 0));
                break;
            case "exact-capacity":
                d.levels = new List<LevelStatus>(3);
                for (int i = 1; i <= 3; i++) d.levels.Add(new LevelStatus(1, i, 1));
                break;
            case "removals":
                d.levels = Catalogue(5);
                for (int i = 0; i < 4; i++) d.levels.RemoveAt(0);
                break;
            case "cleared":
                d.levels = Catalogue(20);
                d.levels.Clear();
                break;
            case "shared-entry": {
                var s = new LevelStatus(2, 5, 1);
                d.levels.Add(s); d.levels.Add(new LevelStatus(2, 6, -1)); d.levels.Add(s);
                break;
            }
            case "types-when-needed": d.levels = Catalogue(3); break;
            default: throw new ArgumentException("unknown case " + name);
        }
        return d;
    }

    static string Json(EstadoJuego.DatosAGuardar d) {
        var b = new StringBuilder();
        Func<bool, string> B = v => v ? "true" : "false";
        b.Append("{\"muteMusic\":").Append(B(d.muteMusic));
        b.Append(",\"muteSfx\":").Append(B(d.muteSfx));
        b.Append(",\"spinTickets\":").Append(d.spinTickets);
        b.Append(",\"bombasDeColor\":").Append(d.bombasDeColor);
        b.Append(",\"bombasEnCruz\":").Append(d.bombasEnCruz);
        b.Append(",\"toquesMagicos\":").Append(d.toquesMagicos);
        b.Append(",\"toquesHelados\":").Append(d.toquesHelados);
        b.Append(",\"adCoins\":").Append(d.adCoins);
        b.Append(",\"levels\":");
        if (d.levels == null) {
            b.Append("null");
        } else {
            b.Append('[');
            for (int i = 0; i < d.levels.Count; i++) {
                if (i > 0) b.Append(',');
                var l = d.levels[i];
                if (l == null) { b.Append("null"); continue; }
                b.Append("{\"numWorld\":").Append(l.numWorld).Append(",\"numLevel\":").Append(l.numLevel)
                 .Append(",\"status\":").Append(l.status).Append('}');
            }
            b.Append(']');
        }
        b.Append(",\"nextPromo\":").Append(d.nextPromo);
        b.Append(",\"guideCompleted\":").Append(B(d.guideCompleted));
        b.Append(",\"gamesPlayed\":").Append(d.gamesPlayed);
        b.Append('}');
        return b.ToString();
    }

    public static int Main(string[] args) {
        System.Threading.Thread.CurrentThread.CurrentCulture = System.Globalization.CultureInfo.InvariantCulture;
        if (args.Length == 1 && args[0] == "list") {
            foreach (var c in Cases) Console.WriteLine(c[0] + " " + c[1]);
            return 0;
        }
        if (args.Length == 3 && args[0] == "write") {
            var formatter = new BinaryFormatter();
            if (args[1] == "types-when-needed") formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
            using (var stream = File.Create(args[2])) formatter.Serialize(stream, Make(args[1]));
            return 0;
        }
        if (args.Length == 2 && args[0] == "dump") {
            using (var stream = File.OpenRead(args[1])) {
                var d = (EstadoJuego.DatosAGuardar)new BinaryFormatter().Deserialize(stream);
                Console.WriteLine(Json(d));
            }
            return 0;
        }
        Console.Error.WriteLine("usage: Quillmoor.exe list | write CASE FILE | dump FILE");
        return 2;
    }
}
