// A minimal offline HLSL compiler for the cross-build: compiles one entry
// point of one source file with D3DCompile and writes the bytecode as it is.
//
//   shaderc <source.hlsl> <entry point> <profile> <output file>
//
// #include "name" is resolved next to the source file. Diagnostics go to
// stderr; the exit code is non-zero on any failure, so the build stops.

#include <windows.h>
#include <d3dcompiler.h>
#include <wrl/client.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Replaces whatever bytes held before. An empty file is a success with no bytes; false means that
// the file could not be opened or that reading broke off with an error.
bool ReadFile(const std::string& path, std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    bytes.clear();
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before the file is closed.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool ok = std::fwrite(data, 1, size, file) == size;
    // Buffered data may reach the disk only in fclose, so its result counts as well. It stands
    // first in the condition so that the file is closed even after a short write.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

// Keeps the trailing separator so that a file name can be appended directly: "fx/line.hlsl" gives
// "fx/". A bare "line.hlsl" gives an empty string, which leaves includes relative to the current
// directory.
std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Local includes only, all relative to the directory of the main source.
class LocalInclude : public ID3DInclude {
public:
    explicit LocalInclude(std::string directory) : directory_(std::move(directory)) {}

    // The unnamed parameter, the including file's data, is ignored, so nested includes also start
    // from the main source's directory. If fx/line.hlsl includes "lib/a.hlsl" and that includes
    // "b.hlsl", the file read is fx/b.hlsl.
    HRESULT STDMETHODCALLTYPE Open(D3D_INCLUDE_TYPE type, LPCSTR name, LPCVOID, LPCVOID* data,
                                   UINT* size) override {
        if (type != D3D_INCLUDE_LOCAL) {
            return E_FAIL;
        }
        auto text = std::make_unique<std::vector<char>>();
        if (!ReadFile(directory_ + name, *text)) {
            std::fprintf(stderr, "shaderc: cannot read include file %s%s\n", directory_.c_str(), name);
            return E_FAIL;
        }
        *data = text->data();
        *size = static_cast<UINT>(text->size());
        // Keeps the text alive until Close. Moving the pointer does not move the characters, so
        // the address already stored in *data remains valid, even when open_ grows.
        open_.push_back(std::move(text));
        return S_OK;
    }

    // The compiler passes back the address it got from Open, and that address identifies the
    // buffer to free.
    HRESULT STDMETHODCALLTYPE Close(LPCVOID data) override {
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if ((*it)->data() == data) {
                open_.erase(it);
                break;
            }
        }
        return S_OK;
    }

private:
    std::string directory_;
    // Owns the text of each include that has been opened and not yet closed.
    std::vector<std::unique_ptr<std::vector<char>>> open_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shaderc <source.hlsl> <entry point> <profile> <output file>\n");
        // Wrong usage exits with 2, failures in the work itself with 1.
        return 2;
    }
    const std::string source = argv[1];
    const char* entry = argv[2];
    const char* profile = argv[3];
    const std::string output = argv[4];

    std::vector<char> text;
    if (!ReadFile(source, text)) {
        std::fprintf(stderr, "shaderc: cannot read %s\n", source.c_str());
        return 1;
    }

    LocalInclude include(DirectoryOf(source));
    Microsoft::WRL::ComPtr<ID3DBlob> code;
    Microsoft::WRL::ComPtr<ID3DBlob> errors;
    // The source path is passed only as the name shown in diagnostics; the text comes from memory.
    HRESULT hr = D3DCompile(text.data(), text.size(), source.c_str(), nullptr, &include, entry, profile,
                            D3DCOMPILE_ENABLE_STRICTNESS, 0, &code, &errors);
    // Printed before the result is tested, because a successful compile can also leave warnings
    // here. The explicit length keeps printf within the blob.
    if (errors && errors->GetBufferSize() > 0) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(errors->GetBufferSize()),
                     static_cast<const char*>(errors->GetBufferPointer()));
    }
    if (FAILED(hr) || !code) {
        std::fprintf(stderr, "shaderc: %s: %s (%s) failed to compile, hr 0x%08lx\n", source.c_str(), entry,
                     profile, static_cast<unsigned long>(hr));
        return 1;
    }
    if (!WriteFile(output, code->GetBufferPointer(), code->GetBufferSize())) {
        std::fprintf(stderr, "shaderc: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("shaderc: %s %s: %lu bytes\n", entry, profile,
                static_cast<unsigned long>(code->GetBufferSize()));
    return 0;
}
