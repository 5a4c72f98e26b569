#!/usr/bin/env python3
"""Writes the trading-day files <year>.data (12 little-endian 32-bit month masks, bit d-1 set
when day d is a trading day) for the years the loopback peers serve: weekdays, less the
holidays of the peers' reference table (peers/quote/ReferenceTables.cpp)."""
import datetime
import os
import struct
import sys

HOLIDAYS = {20240101, 20240210, 20240404, 20240501, 20240610, 20241001}
YEARS = range(2024, 2028)


def masks(year):
    out = []
    for month in range(1, 13):
        mask = 0
        day = datetime.date(year, month, 1)
        while day.month == month:
            key = year * 10000 + month * 100 + day.day
            if day.weekday() < 5 and key not in HOLIDAYS:
                mask |= 1 << (day.day - 1)
            day += datetime.timedelta(days=1)
        out.append(mask)
    return out


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for year in YEARS:
        with open(os.path.join(folder, "%d.data" % year), "wb") as f:
            f.write(struct.pack("<12I", *masks(year)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "TradeDayFile"))
