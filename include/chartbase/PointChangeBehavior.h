// Cell orders of the drawn table: conversion between a cell's index in the table's flat cell
// array and its screen point (screen column x, screen row y, scroll offset applied), and which
// cells are fixed. In IndexToPoint results -1 in one coordinate marks a cell that is not on
// screen; (-1, -1) an index that is no cell.
#pragma once

#include "platform/wintypes.h"

class CDrawTableBase;

class CPointChangeBehavior {
public:
    explicit CPointChangeBehavior(CDrawTableBase* table) : m_pTable(table) {}
    CPointChangeBehavior(const CPointChangeBehavior&) = default;
    CPointChangeBehavior& operator=(const CPointChangeBehavior&) = default;
    virtual ~CPointChangeBehavior() = default;

    virtual POINT IndexToPoint(int index) = 0;
    virtual int PointToIndex(POINT point) = 0;
    virtual int IsCellRowFixed(POINT point) = 0;
    virtual int IsCellRowFixed(int index) = 0;
    virtual int IsCellColFixed(POINT point) = 0;
    virtual int IsCellColFixed(int index) = 0;

protected:
    CDrawTableBase* m_pTable;
};

// Rows x columns stored column after column: table column c, row r is index c * R + r.
class CScreenPointChangeBehavior : public CPointChangeBehavior {
public:
    using CPointChangeBehavior::CPointChangeBehavior;
    POINT IndexToPoint(int index) override;
    int PointToIndex(POINT point) override;
    int IsCellRowFixed(POINT point) override;
    int IsCellRowFixed(int index) override;
    int IsCellColFixed(POINT point) override;
    int IsCellColFixed(int index) override;
};

// A list that flows down the shown rows of one column and continues at the top of the next;
// the first fixed-row cells are headers repeated at the top of every column.
class CSnakePointChangeBehavior : public CPointChangeBehavior {
public:
    using CPointChangeBehavior::CPointChangeBehavior;
    POINT IndexToPoint(int index) override;
    int PointToIndex(POINT point) override;
    int IsCellRowFixed(POINT point) override;
    int IsCellRowFixed(int index) override;
    int IsCellColFixed(POINT point) override;
    int IsCellColFixed(int index) override;
};
