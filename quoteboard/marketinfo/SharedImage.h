// A skin image shared by every live panel of a kind: loaded by the first Acquire, freed by the
// last Release (UI thread only, where panels are made and destroyed).
#pragma once

#include <memory>
#include <string>

#include "util/AppFolder.h"
#include "platform/image.h"

namespace quoteboard::marketinfo {

class SharedImage {
public:
    SharedImage(const char* folder, const char* file) : m_folder(folder), m_file(file) {}
    void Acquire()
    {
        if (m_users++ == 0) {
            m_image = std::make_unique<platform::CImage>();
            if (!m_image->LoadFile(GetSpecialFolder(FOLDER_SKIN) + m_folder + m_file))
                m_image.reset(); // painted without it
        }
    }
    void Release()
    {
        if (m_users > 0 && --m_users == 0)
            m_image.reset();
    }
    const platform::CImage* Image() const { return m_image.get(); }

private:
    const char* m_folder;
    const char* m_file;
    int m_users = 0;
    std::unique_ptr<platform::CImage> m_image;
};

} // namespace quoteboard::marketinfo
