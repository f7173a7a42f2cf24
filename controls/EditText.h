#pragma once
// The text of a multi-line edit, held as a chain of small chunks so that an
// edit moves at most one chunk's characters. Chunks split when an insertion
// overflows one and merge when deletions leave neighbours small. The chunk
// table grows with the text: no length is refused.

#include <string>
#include <string_view>
#include <vector>

class EditText {
public:
    static constexpr int kChunkCapacity = 2000;
    static constexpr int kCutSize = 1500;
    static constexpr int kMergeLimit = 1500;

    EditText();

    // Replaces everything, cut into chunks of kCutSize characters.
    void assign(std::wstring_view text);
    // Inserts `chars` before `position` (0 to length).
    void insert(int position, std::wstring_view chars);
    // Removes the characters from `from` up to (not including) `to`, in either order.
    void erase(int from, int to);

    int length() const { return m_length; }
    // The character at `index`, or 0 outside the text.
    wchar_t at(int index) const;
    // The characters from `from` up to (not including) `to`, clamped to the text.
    std::wstring slice(int from, int to) const;
    std::wstring toString() const { return slice(0, m_length); }

    int chunkCount() const { return int(m_chunks.size()); }
    int chunkLength(int chunk) const { return int(m_chunks[size_t(chunk)].chars.size()); }

private:
    struct Chunk {
        int first = 0;
        std::wstring chars;
    };

    // The chunk holding `index`; an index at or past the end gives the last.
    size_t chunkFor(int index) const;
    void splitInto(size_t chunk, std::wstring&& chars);
    void mergeSmallNeighbours();
    void renumber();

    std::vector<Chunk> m_chunks;
    int m_length = 0;
};
