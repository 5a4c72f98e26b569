// The manager's table of sections: one factory per getter slot. A section joins the store by
// a line in registerSections (RegisterSections.cpp), called once in a fixed order when the
// library starts; slots without a factory answer null.
#pragma once

#include "config/IMxInterfaceMng.h"

#include <array>
#include <memory>

class TiXmlNode;

namespace prefstore {

// Owns one section object and hands out its interface pointer(s).
class ISectionHolder {
public:
    virtual ~ISectionHolder() = default;
    virtual void* interfacePointer() = 0;
    // The same object's second interface (slot 30 of the code conversion object), or null.
    virtual void* secondInterfacePointer() { return nullptr; }
    // Runs the section's start-up reads, after the manager has stored the pointer.
    virtual void initialise() {}
};

// A holder over a section class: Interface is the interface handed out; the section's own
// Initialise() (when it has one) runs as the second step of the build.
template <typename Section, typename Interface, typename Second = void>
class SectionHolder : public ISectionHolder {
public:
    SectionHolder() : m_section(std::make_unique<Section>()) {}
    void* interfacePointer() override { return static_cast<Interface*>(m_section.get()); }
    void* secondInterfacePointer() override
    {
        if constexpr (std::is_void_v<Second>)
            return nullptr;
        else
            return static_cast<Second*>(m_section.get());
    }
    void initialise() override
    {
        if constexpr (requires(Section & s) { s.Initialise(); })
            m_section->Initialise();
    }
    Section& section() { return *m_section; }

private:
    std::unique_ptr<Section> m_section;
};

using SectionFactory = std::unique_ptr<ISectionHolder> (*)();

template <typename Section, typename Interface, typename Second = void>
std::unique_ptr<ISectionHolder> makeSection()
{
    return std::make_unique<SectionHolder<Section, Interface, Second>>();
}

// Builds the code conversion tables from the "//code_convert_config" node of the system
// documents at library load; the holder it returns serves slots 29 and 30.
using CodeConvertBuilder = std::unique_ptr<ISectionHolder> (*)(TiXmlNode* configNode);

struct SectionTable {
    std::array<SectionFactory, kSectionSlotCount> factories{};
    CodeConvertBuilder codeConvert = nullptr;
    // "ShareSetting": a new object per request, owned by the caller.
    void* (*shareSetting)() = nullptr;
};

// The interface name of each slot, for log lines.
const char* slotInterfaceName(int slot);

// Every section this build carries, in slot order.
void registerSections(SectionTable& table);

} // namespace prefstore
