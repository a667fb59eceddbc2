"""Reads and writes data/levels.json in its own layout: one level a line, worlds in order."""
import json


def load(path):
    with open(path) as f:
        return json.load(f)


def dump(catalogue):
    out = ['{', '  "worlds": [']
    worlds = catalogue["worlds"]
    for i, w in enumerate(worlds):
        out += ['    {', f'      "numWorld": {w["numWorld"]},', '      "levels": [']
        for j, level in enumerate(w["levels"]):
            if not level.get("spiderProb"):
                for key in ("spiderProb", "spiderTimeInterval", "multiSpider"):
                    level.pop(key, None)
            sep = ',' if j < len(w["levels"]) - 1 else ''
            out.append('        ' + json.dumps(level, separators=(', ', ': ')) + sep)
        out += ['      ]', '    }' + (',' if i < len(worlds) - 1 else '')]
    out += ['  ]', '}']
    return '\n'.join(out) + '\n'


def save(path, catalogue):
    with open(path, "w") as f:
        f.write(dump(catalogue))


def level(catalogue, world, number):
    return catalogue["worlds"][world - 1]["levels"][number - 1]
