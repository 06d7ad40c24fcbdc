#!/usr/bin/env python3
"""Builds the interop spreadsheets (sheets/*.ods) and, for each, the list of
points that must come back from the written files (tables/*.expected).

Run it only when the sheets are to change; export-tables.sh then regenerates
the tables from the sheets. Needs LibreOffice Calc (soffice) on the PATH.
"""
import pathlib
import shutil
import subprocess
import tempfile
from xml.sax.saxutils import escape

HERE = pathlib.Path(__file__).resolve().parent

HEADING = ["Имя", "Широта, °", "мин", "Долгота, °", "мин", "Высота, м", "Описание", "Тип", "Заметки"]

# Rows as a user types them: degrees and altitude as integers, minutes as
# numbers (written as strings here so that their decimals are known), the rest
# as text. None is an empty cell; extra entries go beyond the eighth column.
POINTS = [
    ["WPT1", 53, "12.123", 50, "25.123", 100, "Озеро Светлое", "P"],
    ["CAMP", 53, "14.5", 50, "30.25", 87, "Стоянка, у родника", "PT"],
    ["BRIDGE01", 53, "15.00003", 50, "31.00015", 92, 'Мост "Старый"', "PT"],
    ["TP1", 53, "16.2", 50, "32.4", 95, None, None],
    [],
    ["TP2", 53, "17.75", 50, "33.125", None, None, "T"],
    ["LONGNAME12", 53, "18.01", 50, "34.99", "н/д", '"Родник"', "pt"],
    ["Южный", 53, "19.5", 50, "35.5", 120, "Сосна, Сухая, Старая", "P"],
    ["S1", -33, "51.5", -70, "39.75", 520, "Сантьяго, холм Санта-Лусия", "p"],
    ["NOTES", 54, "1.5", 51, "2.25", 1200, "С заметкой", "PT", "лишнее", "ещё, и ещё"],
    ["ZERO", 0, "0", 0, "0", 0, "Нуль", "P"],
    ["HILL", 53, "20.8", 50, "40.1", 310, '"Курган" Дозорный', "Point"],
    ["PEAK,2", 53, "21.5", 50, "41.25", 400, "Вершина", "P"],
    ["WEST", 51, "28.65", -1, "7.5", 11, 'Гринвич, "нулевой" меридиан', "P"],
]

# The same kind of table where the locale writes decimals with a comma; the
# one minutes cell typed with a point stays text and rejects its row.
COMMA_POINTS = [
    ["ДОМ", 55, "45.123", 37, "37.456", 150, "Дом, милый дом", "P"],
    ["KREML", 55, "45.0126", 37, "37.0042", 145, "Кремль", "PT"],
    ["TYPO", 55, ("text", "44.5"), 37, "36.5", 140, "Точка вместо запятой", "P"],
    ["TP10", 55, "44.9", 37, "36.25", None, None, None],
    ["TP11", 55, "44.875", 37, "36.125", 152, None, "t", None, "справка"],
    ["VOLGA", 57, "37.5", 39, "52.25", 95, 'Волга "великая" река', "PT"],
]


def track_points():
    rows = []
    for i in range(40):
        lat_min = 10 + i * 0.137
        lon_min = 20 + i * 0.211
        rows.append([f"T{i:03d}", 56, f"{lat_min:.3f}", 38, f"{lon_min:.3f}", 120 + (i * 7) % 50, None, None])
    return rows


def decimals(text):
    return len(text.split(".")[1]) if "." in text else 0


def cell(value, comma_locale):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, tuple):
        value = value[1]
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    if isinstance(value, int):
        return f'<table:table-cell office:value-type="float" office:value="{value}"><text:p>{value}</text:p></table:table-cell>'
    if isinstance(value, str) and value.replace(".", "", 1).isdigit() and value[0].isdigit():
        style = f"{'c' if comma_locale else 'p'}{max(2, decimals(value))}"
        return (f'<table:table-cell table:style-name="{style}" office:value-type="float" '
                f'office:value="{value}"><text:p>{value}</text:p></table:table-cell>')
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def number_styles():
    out = []
    for prefix, lang, country in (("p", "en", "US"), ("c", "ru", "RU")):
        for places in range(2, 6):
            out.append(f'<number:number-style style:name="N{prefix}{places}" number:language="{lang}" '
                       f'number:country="{country}"><number:number number:decimal-places="{places}" '
                       f'number:min-integer-digits="1"/></number:number-style>')
            out.append(f'<style:style style:name="{prefix}{places}" style:family="table-cell" '
                       f'style:parent-style-name="Default" style:data-style-name="N{prefix}{places}"/>')
    return "\n".join(out)


def fods(rows, comma_locale):
    body = []
    for row in [HEADING] + rows:
        body.append("<table:table-row>" + "".join(cell(v, comma_locale) for v in row) + "</table:table-row>")
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
{number_styles()}
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Точки">
{chr(10).join(body)}
</table:table></office:spreadsheet></office:body></office:document>
"""


def degrees(deg, minutes):
    value = abs(deg) + float(minutes) / 60
    return -value if deg < 0 else value


def read_back_name(name, quoted):
    # What the waypoint file holds for the name: eight bytes, non-ASCII as "-",
    # a comma (written as its stand-in, like in descriptions).
    # Names keep the quotes of a table saved with every text cell quoted.
    if quoted:
        name = f'"{name}"'
    return "".join(c if 0x20 <= ord(c) <= 0x7F else "-" for c in name.strip()[:8])


def expected(rows, quoted_names=False):
    """name, latitude, longitude, metres, description, kinds (P and/or T)."""
    lines = ["name\tlatitude\tlongitude\tmetres\tdescription\tkinds"]
    for row in rows:
        if len(row) < 5 or any(isinstance(v, tuple) for v in row):
            continue
        row = row + [None] * (8 - len(row))
        name, lat_deg, lat_min, lon_deg, lon_min, alt, desc, kind = row[:8]
        marker = (kind or "").upper()
        kinds = ("P" if "P" in marker else "") + ("T" if "T" in marker or "P" not in marker else "")
        metres = str(alt) if isinstance(alt, int) else ""
        lines.append("\t".join([read_back_name(name, quoted_names), f"{degrees(lat_deg, lat_min):.7f}",
                                f"{degrees(lon_deg, lon_min):.7f}", metres, desc or "", kinds]))
    return "\n".join(lines) + "\n"


def main():
    sheets = {"points": (POINTS, False), "comma": (COMMA_POINTS, True), "track": (track_points(), False)}
    (HERE / "sheets").mkdir(exist_ok=True)
    (HERE / "tables").mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, (rows, comma_locale) in sheets.items():
            source = pathlib.Path(tmp) / f"{name}.fods"
            source.write_text(fods(rows, comma_locale), encoding="utf-8")
            subprocess.run(["soffice", f"-env:UserInstallation=file://{tmp}/profile", "--headless",
                            "--convert-to", "ods", "--outdir", str(HERE / "sheets"), str(source)],
                           check=True, stdout=subprocess.DEVNULL)
            (HERE / "tables" / f"{name}.expected").write_text(expected(rows), encoding="utf-8")
    (HERE / "tables" / "points-quoted.expected").write_text(expected(POINTS, True), encoding="utf-8")


if __name__ == "__main__":
    if not shutil.which("soffice"):
        raise SystemExit("soffice (LibreOffice Calc) is needed")
    main()
