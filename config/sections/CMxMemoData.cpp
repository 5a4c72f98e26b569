#include "sections/CMxMemoData.h"

#include "storage/SharedStorages.h"
#include "util/ChineseText.h"

namespace prefstore {
namespace {

const char* const kMemoFields[] = {"id",    "expression_num", "time",       "code",
                                   "price", "profit",         "memo_value", "main_memo"};

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

TiXmlElement* elementOf(TiXmlNode* node)
{
    return node ? node->ToElement() : nullptr;
}

} // namespace

CMxMemoData::CMxMemoData() : CMxMemoData(sharedStorage(StorageId::KLine)) {}

CMxMemoData::CMxMemoData(CConfigBase* storage) : m_ready(storage ? 1 : 0), m_storage(storage) {}

void CMxMemoData::saveUser()
{
    if (CMyXmlDocument* user = m_storage->GetDocument(LAYER_USER))
        user->SetModified(1);
    m_storage->Save("");
}

int CMxMemoData::GetCommentList(std::vector<std::string>* out)
{
    if (!m_storage || !out)
        return 0;
    TiXmlElement* list = elementOf(m_storage->FindNode("//CommentList", LAYER_ALL));
    const bool traditional = IsTraditionalChineseSystem();
    for (TiXmlElement* comment = list ? list->FirstChildElement("Comment") : nullptr; comment;
         comment = comment->NextSiblingElement("Comment")) {
        std::string name = attribute(comment, "name");
        if (name.empty())
            continue;
        if (traditional) {
            std::string big5 = name;
            GbkToBig5(name.c_str(), big5);
            name = big5;
        }
        out->push_back(name);
    }
    return static_cast<int>(out->size());
}

TiXmlElement* CMxMemoData::userMemoData(TiXmlNode* root)
{
    TiXmlElement* memo = elementOf(m_storage->FindNode("//MemoData", LAYER_USER));
    if (!memo)
        memo = elementOf(root->InsertEndChild(TiXmlElement("MemoData")));
    return memo;
}

int CMxMemoData::ChangeComment(const std::string& name, int add)
{
    if (!m_storage)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return 0;
    TiXmlElement* memo = userMemoData(root);
    if (!memo)
        return 0;
    TiXmlElement* list = elementOf(m_storage->FindNode("//CommentList", LAYER_USER));
    if (!list) {
        std::vector<std::string> current;
        GetCommentList(&current);
        list = elementOf(memo->InsertEndChild(TiXmlElement("CommentList")));
        for (const std::string& text : current) {
            TiXmlElement comment("Comment");
            comment.SetAttribute("name", text.c_str());
            list->InsertEndChild(comment);
        }
    }
    if (add) {
        TiXmlElement comment("Comment");
        comment.SetAttribute("name", name.c_str());
        list->InsertEndChild(comment);
    } else if (TiXmlNode* found = m_storage->FindNodeByString("//Comment", "name", name, LAYER_USER)) {
        found->Clear();
        if (found->Parent())
            found->Parent()->RemoveChild(found);
    }
    saveUser();
    return 1;
}

int CMxMemoData::GetMemoIds(std::vector<std::string>* out)
{
    if (!m_storage || !out)
        return 0;
    TiXmlElement* data = elementOf(m_storage->FindNode("//MemoData", LAYER_ALL));
    TiXmlElement* memo = data ? data->FirstChildElement("Memo") : nullptr;
    for (TiXmlElement* item = memo ? memo->FirstChildElement("MemoItem") : nullptr; item;
         item = item->NextSiblingElement("MemoItem")) {
        const std::string id = attribute(item, "id");
        if (!id.empty())
            out->push_back(id);
    }
    return static_cast<int>(out->size());
}

int CMxMemoData::GetMemo(const std::string& id, std::vector<std::string>* out)
{
    if (!m_storage || !out)
        return 0;
    TiXmlElement* item = elementOf(m_storage->FindNodeByString("//MemoItem", "id", id, LAYER_ALL));
    if (item)
        for (size_t i = 1; i < 8; ++i)
            out->push_back(attribute(item, kMemoFields[i]));
    return static_cast<int>(out->size());
}

int CMxMemoData::AddMemo(std::vector<std::string>* fields)
{
    if (!m_storage || !fields || fields->size() < 8)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    if (!root)
        return 0;
    TiXmlElement* data = userMemoData(root);
    if (!data)
        return 0;
    TiXmlElement* memo = elementOf(m_storage->FindNode("//Memo", LAYER_USER));
    if (!memo)
        memo = elementOf(data->InsertEndChild(TiXmlElement("Memo")));
    TiXmlElement item("MemoItem");
    for (size_t i = 0; i < 8; ++i)
        item.SetAttribute(kMemoFields[i], (*fields)[i].c_str());
    memo->InsertEndChild(item);
    saveUser();
    return 0;
}

int CMxMemoData::ClearMemos()
{
    if (!m_storage)
        return 0;
    if (TiXmlNode* memo = m_storage->FindNode("//Memo", LAYER_USER))
        memo->Clear();
    saveUser();
    return 0;
}

int CMxMemoData::ReplaceMemos(const std::vector<std::vector<std::string>>& rows)
{
    if (!m_storage)
        return 0;
    TiXmlNode* root = m_storage->GetBaseNode(LAYER_USER);
    TiXmlElement* data = root ? userMemoData(root) : nullptr;
    if (!data)
        return 0;
    TiXmlElement* memo = elementOf(m_storage->FindNode("//Memo", LAYER_USER));
    if (memo)
        memo->Clear();
    else
        memo = elementOf(data->InsertEndChild(TiXmlElement("Memo")));
    for (const std::vector<std::string>& row : rows) {
        if (row.size() < 8)
            continue;
        TiXmlElement item("MemoItem");
        for (size_t i = 0; i < 8; ++i)
            item.SetAttribute(kMemoFields[i], row[i].c_str());
        memo->InsertEndChild(item);
    }
    saveUser();
    return 1;
}

} // namespace prefstore
