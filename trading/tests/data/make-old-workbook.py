#!/usr/bin/python3
# Makes old-workbook.xls, the binary workbook the spreadsheet tests read (python3-xlwt):
# captions as column names, a GBK stock name, a percent text and a number cell.
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("成分")
for column, caption in enumerate(["证券代码", "证券名称", "数量", "权重占比", "买卖方向"]):
    sheet.write(0, column, caption)
rows = [["600000", "浦发银行", 300, "12.50%", "买入"], ["000001", "平安银行", 1200, "87.50%", "卖出"]]
for row, cells in enumerate(rows, start=1):
    for column, value in enumerate(cells):
        sheet.write(row, column, value)
book.save(__file__.replace("make-old-workbook.py", "old-workbook.xls"))
