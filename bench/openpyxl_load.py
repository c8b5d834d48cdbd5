#!/usr/bin/env python3
"""Average time for openpyxl to load a workbook and read its columns C and F
from row 3 on, as the parameter import does: prints seconds per load.

    openpyxl_load.py <workbook> <loads>
"""
import sys
import time

import openpyxl

path, loads = sys.argv[1], int(sys.argv[2])
start = time.perf_counter()
for _ in range(loads):
    with open(path, "rb") as f:  # a file object: openpyxl refuses the .xls suffix by name
        sheet = openpyxl.load_workbook(f).active
        marker = sheet["A1"].value
        texts = [(sheet.cell(row, 3).value, sheet.cell(row, 6).value) for row in range(3, sheet.max_row + 1)]
print((time.perf_counter() - start) / loads)
