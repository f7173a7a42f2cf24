/*
 * Keeps the text as an ordered chain of chunks, each knowing the index of its first character.
 * Lookups find a chunk by binary search on those starts, so insert(), erase() and assign() all end
 * in renumber(), which recomputes the starts and the length; until it runs, both are stale.
 * Between calls the chain holds at least one chunk, which is empty only when the whole text is, so
 * chunkFor() can give a valid index without a failure case.
 */
#include "controls/EditText.h"

#include <algorithm>

EditText::EditText()
{
    m_chunks.emplace_back();
}

void EditText::assign(std::wstring_view text)
{
    m_chunks.clear();
    // 3200 characters become chunks of 1500, 1500 and 200, which leaves the full ones 500
    // characters of room before an insertion splits them.
    for (size_t at = 0; at < text.size(); at += kCutSize)
        m_chunks.push_back({0, std::wstring(text.substr(at, kCutSize))});
    if (m_chunks.empty())
        m_chunks.emplace_back();
    renumber();
}

void EditText::insert(int position, std::wstring_view chars)
{
    if (chars.empty())
        return;
    // A position on a boundary belongs to the later chunk: with starts 0 and 1500, inserting at
    // 1500 goes to offset 0 of the second.
    const size_t index = chunkFor(position);
    Chunk& chunk = m_chunks[index];
    // The clamp turns a position past the end into an append and a negative one into an insertion
    // at the front.
    const size_t offset = size_t(std::clamp(position - chunk.first, 0, int(chunk.chars.size())));
    if (chunk.chars.size() + chars.size() <= size_t(kChunkCapacity)) {
        chunk.chars.insert(offset, chars);
    } else {
        std::wstring combined;
        combined.reserve(chunk.chars.size() + chars.size());
        combined.append(chunk.chars, 0, offset).append(chars).append(chunk.chars, offset);
        // Replaces the chunk in the vector, so the reference `chunk` must not be used after this
        // call.
        splitInto(index, std::move(combined));
    }
    renumber();
}

// Replaces chunk `chunk` by k pieces of equal size (the first takes the
// remainder), k = total / kCutSize, plus one when more than a third of a cut
// is left over. No piece outgrows a chunk's capacity: a piece gets at most a
// third of a cut beyond the cut size.
void EditText::splitInto(size_t chunk, std::wstring&& chars)
{
    const size_t total = chars.size();
    // 2200 characters give 1 with 700 left over, more than 500, so two pieces of 1100; 3500 give 2
    // with exactly 500 left, so two pieces of 1750.
    const size_t pieces = std::max<size_t>(1, total / kCutSize + (total % kCutSize > kCutSize / 3 ? 1 : 0));
    const size_t each = total / pieces;
    std::vector<Chunk> made(pieces);
    size_t at = 0;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t count = each + (i == 0 ? total % pieces : 0);
        made[i].chars.assign(chars, at, count);
        at += count;
    }
    m_chunks.erase(m_chunks.begin() + ptrdiff_t(chunk));
    m_chunks.insert(m_chunks.begin() + ptrdiff_t(chunk), std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
}

void EditText::erase(int from, int to)
{
    int begin = std::clamp(std::min(from, to), 0, m_length);
    const int end = std::clamp(std::max(from, to), 0, m_length);
    if (begin >= end)
        return;
    // Works in the old numbering throughout: no start changes until renumber(). Erasing 1400 to
    // 1600 from chunks starting at 0 and 1500 cuts 100 characters at offset 1400, moves `begin` to
    // 1500, then cuts 100 at offset 0.
    for (size_t index = chunkFor(begin); index < m_chunks.size() && begin < end; ++index) {
        Chunk& chunk = m_chunks[index];
        // Taken before the cut, because the chunk's size shrinks below and the next chunk's start
        // is still the old one.
        const int chunkEnd = chunk.first + int(chunk.chars.size());
        const int cutFrom = begin - chunk.first;
        const int cutTo = std::min(end, chunkEnd) - chunk.first;
        if (cutFrom >= 0 && cutFrom < cutTo)
            chunk.chars.erase(size_t(cutFrom), size_t(cutTo - cutFrom));
        begin = chunkEnd;
    }
    std::erase_if(m_chunks, [](const Chunk& chunk) { return chunk.chars.empty(); });
    mergeSmallNeighbours();
    if (m_chunks.empty())
        m_chunks.emplace_back();
    renumber();
}

// Compacts the chain in place. `kept` is the last surviving chunk; each later one is joined to it
// or moved to the slot after it. Lengths 400, 900, 300 and 1400 become 1300, 300 and 1400, as 1300
// + 300 and 300 + 1400 both exceed the limit.
void EditText::mergeSmallNeighbours()
{
    size_t kept = 0;
    for (size_t index = 1; index < m_chunks.size(); ++index) {
        Chunk& into = m_chunks[kept];
        if (into.chars.size() + m_chunks[index].chars.size() <= size_t(kMergeLimit))
            into.chars += m_chunks[index].chars;
        else if (++kept != index)
            m_chunks[kept] = std::move(m_chunks[index]);
    }
    if (!m_chunks.empty())
        m_chunks.resize(kept + 1);
}

void EditText::renumber()
{
    int first = 0;
    for (Chunk& chunk : m_chunks) {
        chunk.first = first;
        first += int(chunk.chars.size());
    }
    m_length = first;
}

size_t EditText::chunkFor(int index) const
{
    // Finds the first chunk starting after the index; the one before it holds the index.
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                        [](int at, const Chunk& chunk) { return at < chunk.first; });
    size_t found = after == m_chunks.begin() ? 0 : size_t(after - m_chunks.begin()) - 1;
    // Empty chunks never stay in the chain, except the only one.
    return std::min(found, m_chunks.size() - 1);
}

wchar_t EditText::at(int index) const
{
    if (index < 0 || index >= m_length)
        return 0;
    const Chunk& chunk = m_chunks[chunkFor(index)];
    return chunk.chars[size_t(index - chunk.first)];
}

std::wstring EditText::slice(int from, int to) const
{
    from = std::clamp(from, 0, m_length);
    // A reversed range yields an empty string here, whereas erase() swaps its ends.
    to = std::clamp(to, from, m_length);
    std::wstring out;
    out.reserve(size_t(to - from));
    for (size_t index = chunkFor(from); index < m_chunks.size() && from < to; ++index) {
        const Chunk& chunk = m_chunks[index];
        const int chunkEnd = chunk.first + int(chunk.chars.size());
        const int take = std::min(to, chunkEnd) - from;
        if (take > 0)
            out.append(chunk.chars, size_t(from - chunk.first), size_t(take));
        from = chunkEnd;
    }
    return out;
}
