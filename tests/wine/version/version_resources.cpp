// Each DLL next to this program must carry, in its VERSIONINFO resource and
// its PE header, the version its public header announces, and be built for
// the architecture of this program.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

namespace {

// CheckResource and CheckHeader both add to these counters through Check, and main reads them
// after the last library.
int passed = 0, failed = 0;

void Check(bool ok, const std::string& dll, const std::string& what, const std::string& detail = {}) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s: %s%s%s\n", dll.c_str(), what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
}

// descriptionStart is only a prefix, since the rest of the FileDescription text is free; the other
// strings are compared whole.
struct Library {
    const char* file;
    int major, minor, patch;
    const char* descriptionStart;
};

const Library kLibraries[] = {
    {"Planeplot.dll", PLANEPLOT_VERSION_MAJOR, PLANEPLOT_VERSION_MINOR, PLANEPLOT_VERSION_PATCH, "Planeplot: "},
    {"Spaceplot.dll", SPACEPLOT_VERSION_MAJOR, SPACEPLOT_VERSION_MINOR, SPACEPLOT_VERSION_PATCH, "Spaceplot: "},
};

// A null pointer gives an empty string, and a character outside ASCII becomes '?', so the result
// can be printed and compared as plain chars.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

// Widens char by char without a code page, which is right for the ASCII file and value names used
// here.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Looks in the single string table named in the path, so a value stored under another language or
// code page counts as absent. The "<missing>" result then fails the caller's comparison and shows
// up in its message.
std::string StringValue(std::vector<char>& block, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + Wide(name);
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return "<missing>";
    return Narrow(static_cast<const wchar_t*>(value));
}

void CheckResource(const Library& library) {
    const std::wstring file = Wide(library.file);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    Check(size != 0, library.file, "has a version resource");
    if (size == 0) return;
    // VerQueryValueW hands back pointers into this block rather than copies, so it has to outlive
    // fixed and every StringValue call below.
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        Check(false, library.file, "version resource readable");
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) {
        Check(false, library.file, "fixed file information present");
        return;
    }
    // MAKELONG takes the low word first, so the major number lands in the upper half. For version
    // 2.3.4, high is 0x00020003 and low is 0x00040000; the fourth version field must therefore be
    // 0.
    const DWORD high = MAKELONG(library.minor, library.major);
    const DWORD low = MAKELONG(0, library.patch);
    Check(fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low, library.file, "FILEVERSION matches the header");
    Check(fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low, library.file,
          "PRODUCTVERSION matches the header");
    Check(fixed->dwFileType == VFT_DLL, library.file, "file type is a DLL");

    const std::string version =
        std::to_string(library.major) + "." + std::to_string(library.minor) + "." + std::to_string(library.patch);
    const std::string description = StringValue(block, "FileDescription");
    // The description row is built from the value just read. With the right prefix, expected is
    // the description itself and the comparison holds; otherwise expected becomes the "starts
    // with" text, which makes the row fail with a readable message.
    const struct {
        const char* name;
        std::string expected;
    } strings[] = {
        {"FileVersion", version},
        {"ProductVersion", version},
        {"ProductName", "QelGraphDrawer"},
        {"OriginalFilename", library.file},
        {"FileDescription", description.rfind(library.descriptionStart, 0) == 0 ? description : "starts with '" + std::string(library.descriptionStart) + "'"},
    };
    for (const auto& row : strings) {
        const std::string actual = StringValue(block, row.name);
        Check(actual == row.expected, library.file, row.name, "'" + actual + "', expected '" + row.expected + "'");
    }
}

void CheckHeader(const Library& library) {
    std::ifstream in(library.file, std::ios::binary);
    // A file that can't be opened gives an empty vector, which the size test below reports as not
    // being a PE file.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    // The order of these tests matters: the size is compared first so that e_magic and e_lfanew
    // are read only when the whole DOS header is present, and the signature comes before e_lfanew
    // is used as an offset.
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER) || dos->e_magic != IMAGE_DOS_SIGNATURE ||
        bytes.size() < static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS)) {
        Check(false, library.file, "is a PE file");
        return;
    }
    // IMAGE_NT_HEADERS is the layout of this program's own architecture.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes.data() + dos->e_lfanew);
    // Pointer size tells which build this is: 8 bytes expects AMD64, anything else I386.
    const WORD machine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;
    Check(nt->FileHeader.Machine == machine, library.file, "built for this program's architecture");
    // The 32-bit and 64-bit optional headers differ in layout, so for another machine type the
    // fields below are not read at all. The PE image version has no patch part, hence just major
    // and minor.
    if (nt->FileHeader.Machine != machine) return;
    Check(nt->OptionalHeader.MajorImageVersion == library.major && nt->OptionalHeader.MinorImageVersion == library.minor,
          library.file, "PE image version matches the header",
          std::to_string(nt->OptionalHeader.MajorImageVersion) + "." + std::to_string(nt->OptionalHeader.MinorImageVersion));
}

}  // namespace

int main() {
    // The two checks are independent: a DLL without a version resource still has its PE header
    // examined. A fully correct pair of DLLs gives 22 passed, 11 for each.
    for (const Library& library : kLibraries) {
        CheckResource(library);
        CheckHeader(library);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
