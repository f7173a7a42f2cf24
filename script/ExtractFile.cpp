/*
 * Unpacks through a fresh EntryExtractor, without staging folder or stop flag.
 */
#include "script/ExtractFile.h"

#include "script/EntryExtractor.h"

bool extractFile(const PackedArchive& archive, std::wstring entryName, const std::wstring& target)
{
    return EntryExtractor(archive).extract(std::move(entryName), target);
}
