#!/usr/bin/env python3
"""The program's tables of the Earth, the Sun and Saturn (planet_tables.h and
.cpp as tools/make_planet_tables.cpp writes them for 1900 to 2100) cut to
the years the page carries: the same granules, their coefficients copied
as written, so that within those years the page computes exactly what the
program does; outside them it takes the theories, as the program does
beyond 2100. 200 years are 2.6 MB, more than a page can carry.
Usage: tools/cut_planet_tables.py IN_DIR OUT_DIR FIRST_YEAR LAST_YEAR"""
import re
import sys
from pathlib import Path

# Julian date of 2000 January 1.5 and days per Julian year.
J2000 = 2451545.0
DAYS_PER_YEAR = 365.25


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    source, target = Path(argv[0]), Path(argv[1])
    first_year, last_year = int(argv[2]), int(argv[3])
    header = (source / "planet_tables.h").read_text()
    body = (source / "planet_tables.cpp").read_text()
    first = float.fromhex(re.search(r"firstJulianDate = (\S+);", header).group(1))
    bodies = re.findall(r"(\w+)GranuleDays = (\d+);\ninline constexpr int \1Granules = (\d+);\n"
                        r"inline constexpr int \1Coefficients = (\d+);", header)
    if not bodies:
        sys.exit("cut_planet_tables: no tables in " + str(source / "planet_tables.h"))
    # Cut on the coarsest granules' edges, so that every table's granules
    # begin where the program's do.
    step = max(float(days) for _, days, _, _ in bodies)
    start_granule = max(0, int(((J2000 + (first_year - 2000) * DAYS_PER_YEAR) - first) // step))
    end_granule = int(-(-((J2000 + (last_year + 1 - 2000) * DAYS_PER_YEAR) - first) // step))
    start = first + start_granule * step
    span = (end_granule - start_granule) * step

    out_header = [f"// Cut by tools/cut_planet_tables.py to {first_year} to {last_year} from the program's tables;"
                  " do not edit.", "#pragma once", "", "namespace talven::planet_tables {", "",
                  f"inline constexpr double firstJulianDate = {start.hex()};  // {start:.6f}"]
    out_body = [f"// Cut by tools/cut_planet_tables.py to {first_year} to {last_year}; do not edit.",
                '#include "planet_tables.h"', "", "namespace talven::planet_tables {", ""]
    for name, days, granules, coefficients in bodies:
        days, granules, coefficients = float(days), int(granules), int(coefficients)
        values = re.search(r"const double " + name + r"Table\[[^\]]*\] = \{([^}]*)\};", body).group(1)
        values = [v for v in re.split(r"[,\s]+", values) if v]
        per_granule = 3 * coefficients
        if len(values) != granules * per_granule:
            sys.exit(f"cut_planet_tables: {name} has {len(values)} numbers, not {granules * per_granule}")
        begin = round((start - first) / days)
        count = min(round(span / days), granules - begin)
        kept = values[begin * per_granule:(begin + count) * per_granule]
        out_header += [f"inline constexpr double {name}GranuleDays = {days:g};",
                       f"inline constexpr int {name}Granules = {count};",
                       f"inline constexpr int {name}Coefficients = {coefficients};",
                       f"extern const double {name}Table[{count} * 3 * {coefficients}];"]
        out_body.append(f"const double {name}Table[{count} * 3 * {coefficients}] = {{")
        out_body += [",".join(kept[i:i + 6]) + "," for i in range(0, len(kept), 6)]
        out_body += ["};", ""]
    out_header += ["", "}  // namespace talven::planet_tables", ""]
    out_body += ["}  // namespace talven::planet_tables", ""]
    target.mkdir(parents=True, exist_ok=True)
    (target / "planet_tables.h").write_text("\n".join(out_header))
    (target / "planet_tables.cpp").write_text("\n".join(out_body))


if __name__ == "__main__":
    main(sys.argv[1:])
