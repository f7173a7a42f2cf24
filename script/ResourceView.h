#pragma once
// A resource's bytes as the active store lends them, for as long as this
// object lives: the image's own resources are read where they are mapped,
// never copied.

#include "runtime/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ResourceView {
public:
    explicit ResourceView(const std::wstring& name) : m_store(activeFileSystem)
    {
        if (m_store)
            m_data = m_store->view(name, &m_size);
    }
    ~ResourceView()
    {
        if (m_data)
            m_store->releaseView(m_data);
    }
    ResourceView(const ResourceView&) = delete;
    ResourceView& operator=(const ResourceView&) = delete;

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    FileSystem* m_store;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
