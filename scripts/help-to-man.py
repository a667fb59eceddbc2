#!/usr/bin/env python3
"""Makes the man page of a program from its --help text (read on standard input), so the two never drift:

    quillmoor --help | help-to-man.py NAME SECTION VERSION DATE > NAME.SECTION

The text is: a "Usage: NAME ..." line; paragraphs (the description); "Options:" with one "  --option ARG  what
it does" entry per option, continued on lines indented further; and paragraphs after them (the exit status
when a paragraph starts with "Exit status:"). Python's standard library only."""
import re
import sys


def roff(text):
    # Backslashes and hyphens as roff wants them; a leading dot or quote would start a request.
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return ("\\&" + text) if text[:1] in (".", "'") else text


def paragraphs(lines):
    out, current = [], []
    for line in lines:
        if line.strip():
            current.append(line.strip())
        elif current:
            out.append(" ".join(current))
            current = []
    if current:
        out.append(" ".join(current))
    return out


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    name, section, version, date = sys.argv[1:]
    lines = sys.stdin.read().splitlines()
    if not lines or not lines[0].startswith("Usage: " + name):
        print("help-to-man: the help text does not start with 'Usage: %s'" % name, file=sys.stderr)
        return 1
    synopsis = lines[0][len("Usage: " + name):].strip()
    try:
        at = lines.index("Options:")
    except ValueError:
        print("help-to-man: no 'Options:' line", file=sys.stderr)
        return 1
    description = paragraphs(lines[1:at])
    options, rest = [], []
    i = at + 1
    while i < len(lines) and lines[i].strip():
        m = re.match(r"^  (-\S+)(?: (\S+))?\s{2,}(.*)$", lines[i])
        if not m:
            print("help-to-man: not an option line: %r" % lines[i], file=sys.stderr)
            return 1
        flag, arg, text = m.group(1), m.group(2), [m.group(3)]
        i += 1
        while i < len(lines) and lines[i].startswith("    ") and not lines[i].lstrip().startswith("-"):
            text.append(lines[i].strip())
            i += 1
        options.append((flag, arg, " ".join(text)))
    rest = paragraphs(lines[i:])

    out = ['.TH %s %s "%s" "%s %s" "Games"' % (name.upper(), section, date, name, version)]
    # The name line: the description's first words up to its colon, less a leading "Name, ".
    summary = description[0].split(":")[0] if description else name
    if summary.lower().startswith(name.lower() + ", "):
        summary = summary[len(name) + 2:]
    out += [".SH NAME", "%s \\- %s" % (name, roff(summary))]
    out += [".SH SYNOPSIS", ".B %s" % name, roff(synopsis)]
    out += [".SH DESCRIPTION"]
    for p in description:
        out += [roff(p), ".PP"]
    out.pop()
    out += [".SH OPTIONS"]
    for flag, arg, text in options:
        out += [".TP", "\\fB%s\\fR%s" % (roff(flag), (" \\fI%s\\fR" % roff(arg)) if arg else ""), roff(text)]
    for p in rest:
        if p.startswith("Exit status:"):
            out += [".SH EXIT STATUS", roff(p[len("Exit status:"):].strip())]
        else:
            out += [".PP", roff(p)]
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
