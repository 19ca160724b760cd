/*
 * ScratchDirectory creates a unique directory under the system temporary directory and makes it
 * current for its lifetime. On destruction it restores the previous directory and removes the new
 * one with everything in it. WriteFile stores text there unchanged.
 */
#include "tests/hw/HwTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace hwtest {

ScratchDirectory::ScratchDirectory() : m_previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hw_tests.XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    m_path = pattern;
    std::filesystem::current_path(m_path);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overloads report failures without throwing, which the destructor needs.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDirectory::WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + name);
    }
}

} // namespace hwtest
