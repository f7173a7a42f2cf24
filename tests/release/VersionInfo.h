#pragma once
// The version resource of a program, read back as the shell's properties
// page reads it.

#include <optional>
#include <string>

struct VersionInfo {
    std::wstring fixedVersion; // "a.b.c.d" from the fixed part
    std::wstring fileVersion, productVersion, companyName, fileDescription, legalCopyright, originalFilename,
        productName;
};

std::optional<VersionInfo> readVersionInfo(const std::wstring& program);
