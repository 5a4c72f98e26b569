// Typed answer lists: a CDataList whose new rows are of its row class and whose rows of any
// other class are hidden from the typed and untyped item-by-index operations alike.
#pragma once

#include "engine/DataItem.h"
#include "engine/DataList.h"

namespace trading {

template <class ListFace, class RowClass, class RowFace>
class CTypedDataList : public CDataList, public virtual ListFace {
public:
    IDataItem* GetAt(int index) override
    {
        RowClass* row = dynamic_cast<RowClass*>(rawAt(index));
        return row ? static_cast<IDataItem*>(row) : nullptr;
    }
    IDataItem* CreateItem() override { return static_cast<IDataItem*>(new RowClass()); }
    RowFace* GetItem(int index) override { return dynamic_cast<RowClass*>(rawAt(index)); }
    RowFace* NewItem() override { return new RowClass(); }

protected:
    RowClass* rowAt(int index) const { return dynamic_cast<RowClass*>(rawAt(index)); }
};

// The push lists have no list interface: their typed operations deliver the row class itself.
template <class RowClass> class CPlainTypedList : public CDataList {
public:
    IDataItem* GetAt(int index) override
    {
        RowClass* row = dynamic_cast<RowClass*>(rawAt(index));
        return row ? static_cast<IDataItem*>(row) : nullptr;
    }
    IDataItem* CreateItem() override { return static_cast<IDataItem*>(new RowClass()); }
    virtual RowClass* GetItem(int index) { return dynamic_cast<RowClass*>(rawAt(index)); }
    virtual RowClass* NewItem() { return new RowClass(); }
};

} // namespace trading
