/*
 * Creates the named mutex and the named, pagefile-backed mapping, keeps one view of the block for
 * the object's lifetime and overwrites it on request. The writes take no lock and use the view
 * unchecked, so ready() must hold first.
 */
#include "tests/runtime/SharedListWriter.h"

#include "runtime/SharedProcessList.h"

#include <algorithm>

SharedListWriter::SharedListWriter()
    : m_mutex(CreateMutexW(nullptr, FALSE, L"25655BC1-52ED-445B-9FC3-AFECA017EF8A"))
    , m_mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, SharedProcessList::kBytes,
                                   L"523F4295-A9B5-45DA-9939-1FE015289D66"))
{
    if (m_mutex && m_mapping)
        m_view = static_cast<wchar_t*>(MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, SharedProcessList::kBytes));
}

SharedListWriter::~SharedListWriter()
{
    if (m_view)
        UnmapViewOfFile(m_view);
}

void SharedListWriter::write(std::wstring_view text)
{
    // Zeroing first keeps the tail of a longer earlier text from showing behind a shorter one.
    std::fill_n(m_view, SharedProcessList::kUnits, L'\0');
    std::copy_n(text.data(), std::min(text.size(), SharedProcessList::kUnits), m_view);
}

void SharedListWriter::fill(wchar_t unit)
{
    std::fill_n(m_view, SharedProcessList::kUnits, unit);
}
