// Replays inputs through a harness without the fuzzing engine: every file of
// every folder named on the command line (and every file named directly), in
// name order. A finding that comes back fails under the sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& path)
{
    std::vector<fs::path> inputs;
    if (fs::is_regular_file(path))
        inputs.push_back(path);
    else if (fs::is_directory(path))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void replay(const fs::path& input)
{
    std::ifstream file(input, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's length, so that reading past it is caught.
    std::vector<uint8_t> exact(bytes);
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
}

} // namespace

int main(int argc, char** argv)
{
    size_t count = 0;
    for (int i = 1; i < argc; ++i)
        for (const fs::path& input : inputsUnder(argv[i])) {
            replay(input);
            ++count;
        }
    std::printf("%zu inputs replayed\n", count);
    // No input at all means a wrong path, not a pass.
    return count > 0 ? 0 : 1;
}
