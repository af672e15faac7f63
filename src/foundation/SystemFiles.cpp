/*
 * Converts between the program's UTF-8 file names and the names the system's file calls take, with
 * one set of definitions for Windows and one for other systems. On Windows each name goes through
 * Utf8ToUtf16 and is copied unit by unit into a std::wstring for the wide functions; elsewhere
 * names pass through as bytes.
 */
#include "foundation/SystemFiles.h"

#include "foundation/Utils.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vt {

#ifdef _WIN32

namespace {

std::wstring WideName(std::string_view Name) {
  const std::u16string Wide = Utf8ToUtf16(Name);
  return std::wstring(Wide.begin(), Wide.end());
}

}  // namespace

std::filesystem::path FilePath(std::string_view FileName) {
  return std::filesystem::path(WideName(FileName));
}

std::string FileNameOf(const std::filesystem::path& Path) {
  const std::wstring& Wide = Path.native();
  return Utf16ToUtf8(std::u16string(Wide.begin(), Wide.end()));
}

std::string FullFileName(const std::string& FileName) {
  const std::wstring Name = WideName(FileName);
  std::wstring Full(MAX_PATH, L'\0');
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    // On success N counts the characters without the final zero, so it is below the buffer size.
    // Otherwise N is the size needed, and the buffer is regrown. After three tries, or when the
    // call fails with 0, the name comes back unchanged.
    const DWORD N = ::GetFullPathNameW(Name.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
    if (N == 0) return FileName;
    if (N < Full.size()) {
      Full.resize(N);
      return Utf16ToUtf8(std::u16string(Full.begin(), Full.end()));
    }
    Full.assign(N, L'\0');  // N is the size needed, with the final zero
  }
  return FileName;
}

std::FILE* OpenFile(const std::string& FileName, const char* Mode) {
  return ::_wfopen(WideName(FileName).c_str(), WideName(Mode).c_str());
}

#else

std::filesystem::path FilePath(std::string_view FileName) {
  return std::filesystem::path(FileName);
}

std::string FileNameOf(const std::filesystem::path& Path) {
  return Path.native();
}

std::string FullFileName(const std::string& FileName) {
  std::error_code Ec;
  const std::filesystem::path Path = std::filesystem::absolute(FileName, Ec);
  return Ec ? FileName : Path.lexically_normal().native();
}

std::FILE* OpenFile(const std::string& FileName, const char* Mode) {
  return std::fopen(FileName.c_str(), Mode);
}

#endif

}  // namespace vt
