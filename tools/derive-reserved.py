#!/usr/bin/python3
"""Rewrites the country names of data/reserved-names.json from Debian's iso-codes. Run by hand,
never by the build:

    sudo apt-get install iso-codes
    /usr/bin/python3 tools/derive-reserved.py [path/to/iso_3166-1.json]

Only "country_names" is rewritten (its labels, and its source with the iso-codes version); the
other sections are written by hand and kept as they are.
"""
import json
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "reserved-names.json"
ISO = Path("/usr/share/iso-codes/json/iso_3166-1.json")

# The agreement names the European Union beside the ISO 3166-1 names; ISO only reserves its
# code (EU), so iso-codes does not carry it.
EXTRA = ["European Union"]

SOURCE = (
    "Reserved-names schedule, section 4 \"Country and Territory Names\" (2013 and later base agreements) withholds \"at All "
    "Levels\" the names on three lists: 4.1 \"the short form (in English) of all country and "
    "territory names contained on the ISO 3166-1 list\", including the European Union; 4.2 the "
    "UNGEGN Technical Reference Manual, Part III Names of Countries of the World; 4.3 the UN member "
    "states in the six UN languages. Names may be released by agreement with the government(s) or "
    "\"subject to review by ICANN's Governmental Advisory Committee and approval by ICANN\". Only "
    "4.1 is here, derived by tools/derive-reserved.py from Debian's iso-codes {version} "
    "(/usr/share/iso-codes/json/iso_3166-1.json: every \"name\", and \"common_name\" where there "
    "is one; LGPL-2.1+, Copyright 2001-2008 Alastair McKinstry, 2004-2016 Christian Perrier, "
    "2005-2023 Dr. Tobias Quathamer), plus European Union. Each name is written in lower case "
    "with accents, apostrophes, full stops and parenthesised qualifiers dropped, inverted names "
    "turned round (\"Palestine, State of\": stateofpalestine, palestine), words joined without a "
    "separator and with \"-\"."
)

LABEL = re.compile(r"[a-z](?:[a-z-]{0,61}[a-z])?")


def version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "iso-codes"],
                             capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        out = ""
    return out or "(version unknown)"


def short_names(entry):
    name = entry["name"]
    common = entry.get("common_name")
    if "," in name:
        # "Korea, Republic of": the common name ("South Korea") is the short form people use.
        if common:
            return [common]
        head, tail = (part.strip() for part in name.split(",", 1))
        if " and " in tail:
            # A list of places: "Bonaire, Sint Eustatius and Saba".
            name = f"{head} {tail}"
        else:
            # ISO's inverted order: "Palestine, State of" is the State of Palestine, and
            # Palestine on its own.
            return [re.sub(r"^the ", "", f"{tail} {head}", flags=re.IGNORECASE), head]
    return [name] + ([common] if common else [])


def words(name):
    """The name's words in lower case ASCII, or None if it cannot be spelt as a label."""
    s = unicodedata.normalize("NFKD", name)
    s = "".join(c for c in s if not unicodedata.combining(c))  # Côte -> Cote
    s = re.sub(r"\s*\([^)]*\)", "", s)  # a qualifier: "Saint Martin (French part)"
    s = s.replace(".", "").replace("'", "").replace("\u2019", "")  # "U.S.", "d'Ivoire"
    if re.search(r"[^A-Za-z -]", s):
        return None
    return [w.lower() for w in re.split(r"[ -]+", s) if w]


def main():
    iso = Path(sys.argv[1]) if len(sys.argv) > 1 else ISO
    entries = json.loads(iso.read_text(encoding="utf-8"))["3166-1"]
    names = [n for e in entries for n in short_names(e)] + EXTRA

    labels, skipped = set(), []
    for name in names:
        ws = words(name)
        forms = {"".join(ws), "-".join(ws)} if ws else set()
        good = {f for f in forms if LABEL.fullmatch(f)}
        if not good:
            skipped.append(name)
        labels |= good

    data = json.loads(OUT.read_text(encoding="utf-8"))
    section = data["country_names"]
    section["source"] = SOURCE.format(version=version())
    section["labels"] = sorted(labels)
    OUT.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    print(f"country_names: {len(labels)} labels from {len(names)} names ({len(entries)} ISO entries)")
    for name in skipped:
        print(f"  skipped: {name}")


if __name__ == "__main__":
    main()
