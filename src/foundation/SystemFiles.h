// File names as the program holds them, UTF-8 in a std::string, and as the
// system takes them: on Windows the wide (UTF-16) names of its W functions,
// elsewhere the bytes as they are. Every file the program opens by name goes
// through here, so that a name such as "Odločitev.vrn" reaches the same file
// on every system.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vt {

// The path of a UTF-8 file name, and the UTF-8 name of a path.
std::filesystem::path FilePath(std::string_view FileName);
std::string FileNameOf(const std::filesystem::path& Path);

// The full name of a file: absolute, without "." and ".." steps or doubled
// separators, in the system's form (on Windows with its separators, drive
// letters and network names, as GetFullPathNameW makes them). The name as it
// is when that fails.
std::string FullFileName(const std::string& FileName);

// std::fopen with a UTF-8 name: nullptr with errno set when it fails.
std::FILE* OpenFile(const std::string& FileName, const char* Mode);

}  // namespace vt
