// The main of a fuzz target built without libFuzzer: runs the target's entry
// point once over each input named on the command line, a file or every file
// of a folder (its corpus). The test suite runs each target over its seeds
// this way, so the targets keep compiling and keep working between fuzzing
// sessions; scripts/fuzz.sh links libFuzzer's own main instead.
//   fuzz_TARGET FILE_OR_FOLDER ...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& given)
{
    std::error_code error;
    if (!std::filesystem::is_directory(given, error))
        return {given};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(given, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s ARQUIVO_OU_PASTA ...\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& file : inputsOf(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: não foi possível ler\n", file.c_str());
                return 1;
            }
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::printf("%d entradas executadas\n", count);
    // An empty corpus tests nothing: a missing seed folder must not pass.
    return count > 0 ? 0 : 1;
}
