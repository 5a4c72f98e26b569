#include "MxParam.h"

#include <algorithm>
#include <cstdlib>

std::string CMxParam::GetString(const std::string& key, const std::string& defaultValue)
{
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

int CMxParam::GetInt(const std::string& key, int defaultValue)
{
    auto it = m_values.find(key);
    return it == m_values.end() || it->second.empty() ? defaultValue : std::atoi(it->second.c_str());
}

double CMxParam::GetDouble(const std::string& key, double defaultValue)
{
    auto it = m_values.find(key);
    return it == m_values.end() || it->second.empty() ? defaultValue : std::atof(it->second.c_str());
}

std::string CMxParam::GetXmlData() { return GetString(MXPARAM_XMLDATA, std::string()); }

void CMxParam::SetXmlData(const std::string& text) { m_values[MXPARAM_XMLDATA] = text; }

void CMxParam::SetAt(const std::string& key, const std::string& value) { m_values[key] = value; }

CBizWindowContext::CBizWindowContext(int baseId) : m_baseId(baseId) { m_menu.CreatePopupMenu(); }

CBizWindowContext::~CBizWindowContext()
{
    m_entries.clear();
    m_menu.DestroyMenu();
}

void CBizWindowContext::AddInfo(WORD id, std::unique_ptr<CBizWindowInfo> info)
{
    m_entries[id] = std::move(info);
}

CBizWindowInfo* CBizWindowContext::GetInfo(WORD id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.get();
}

void CBizWindowContext::SetItemText(int index, std::string text)
{
    if (index >= 0 && index < 5)
        m_texts[index] = std::move(text);
}

// A separator carries no command id in a menu, so the separators this context put in are
// remembered by the item they stand for.
void CBizWindowContext::UpdateFixedItems(int insert)
{
    int inserted = 0;
    for (int k = 0; k < 3; ++k) {
        UINT id = static_cast<UINT>(m_baseId - k);
        bool separator = m_texts[k].empty();
        bool present = separator ? m_separator[k] : m_menu.GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1);
        if (insert) {
            if (present)
                continue;
            // The insert position is the count inserted so far, taken as a command id: before
            // that command when the menu has one, else appended.
            UINT where = static_cast<UINT>(inserted);
            UINT by = MF_BYCOMMAND;
            if (m_menu.GetMenuState(where, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
                where = static_cast<UINT>(-1);
                by = MF_BYPOSITION;
            }
            if (separator) {
                if (by == MF_BYPOSITION)
                    m_separatorAt[k] = m_menu.GetMenuItemCount();
                m_menu.InsertMenu(where, by | MF_SEPARATOR, id);
                m_separator[k] = true;
            } else {
                m_menu.InsertMenu(where, by | MF_STRING, id, m_texts[k].c_str());
            }
            ++inserted;
        } else if (present) {
            if (separator) {
                // The last separator of the menu at or before where it went in.
                for (int i = std::min(m_separatorAt[k], m_menu.GetMenuItemCount() - 1); i >= 0; --i)
                    if (m_menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
                        m_menu.RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
                        break;
                    }
                m_separator[k] = false;
            } else {
                m_menu.RemoveMenu(id, MF_BYCOMMAND);
            }
        }
    }
}
