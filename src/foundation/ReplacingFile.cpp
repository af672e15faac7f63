/*
 * Saves a file through a temporary sibling. The constructor resolves the target, finds a free
 * temporary name and opens it exclusively. Write sends all the bytes, Commit syncs, closes and
 * renames the file over the target, and the destructor closes any open handle and deletes the
 * temporary file unless Commit finished. Errors raise EReplacingFileError; Creating is true only
 * for those raised in the constructor. The expected order is the constructor, any number of
 * Writes, then one Commit. After Commit, FHandle is -1 and FCommitted is true.
 */
#include "foundation/ReplacingFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/SystemFiles.h"
#include "foundation/Utils.h"

namespace vt {

namespace {

namespace fs = std::filesystem;

// The longest part of the target's name kept in the temporary name: with
// the dot, ".tmp", a process number and an attempt number it stays well
// within the usual limit of 255 bytes (or UTF-16 units).
constexpr size_t KeptNameBytes = 128;

// The first bytes of Name, not cutting a UTF-8 sequence in two.
std::string NamePrefix(const std::string& Name) {
  // Cut steps back over UTF-8 continuation bytes (10xxxxxx) so the prefix ends before a lead byte.
  // With 127 ASCII bytes followed by a 2-byte character, Cut starts at 128, a continuation byte,
  // and moves back to 127. Names shorter than 128 bytes are kept whole.
  size_t Cut = std::min(Name.size(), KeptNameBytes);
  while (Cut > 0 && Cut < Name.size() && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
  return Name.substr(0, Cut);
}

[[noreturn]] void Fail(bool Creating, const std::string& Reason) {
  throw EReplacingFileError(Creating, Reason);
}

#ifdef _WIN32

std::wstring Wide(const std::string& Name) {
  const fs::path Path = FilePath(Name);
  return Path.native();
}

// The text for a Windows error code: the C library's for the errors it
// names too, so that a message reads the same on every system; otherwise
// the system's, without its line end.
std::string ErrorText(DWORD Error) {
  // Errors that have a C library equivalent get the strerror text, matching what the POSIX branch
  // reports.
  switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::strerror(ENAMETOOLONG);
    default:
      break;
  }
  wchar_t* Buffer = nullptr;
  // ALLOCATE_BUFFER makes the system allocate the text and store its address through the pointer
  // passed. This explains the cast of &Buffer and the LocalFree below.
  const DWORD N = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      Error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::string Text;
  if (N > 0 && Buffer) Text = Utf16ToUtf8(std::u16string(Buffer, Buffer + N));
  if (Buffer) ::LocalFree(Buffer);
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) Text.pop_back();
  return Text.empty() ? "Windows error " + std::to_string(Error) : Text;
}

[[noreturn]] void FailLast(bool Creating) {
  Fail(Creating, ErrorText(::GetLastError()));
}

HANDLE AsHandle(std::intptr_t Handle) {
  return reinterpret_cast<HANDLE>(Handle);
}

unsigned long ProcessNumber() {
  return ::GetCurrentProcessId();
}

#else

[[noreturn]] void FailErrno(bool Creating, int Error) {
  Fail(Creating, std::strerror(Error));
}

unsigned long ProcessNumber() {
  return static_cast<unsigned long>(::getpid());
}

#endif

}  // namespace

TReplacingFile::TReplacingFile(const std::string& FileName) {
  std::error_code Ec;
  fs::path Target = FilePath(FileName);
  // A link is resolved so that the rename replaces the file it points to. If canonical fails, for
  // example on a dangling link, Target stays the link itself.
  if (fs::is_symlink(Target, Ec)) {
    fs::path Resolved = fs::canonical(Target, Ec);
    if (!Ec) Target = Resolved;
  }
  if (fs::is_directory(Target, Ec)) Fail(true, std::strerror(EISDIR));
  FTarget = FileNameOf(Target);
  // A bare name such as "out.vrt" has no parent, so "." is used. The temporary file therefore
  // always sits in the target's folder, and the rename stays within one file system.
  const fs::path Dir = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
  // For "/d/tree.vrt" and process 42 this gives ".tree.vrt.tmp42", and the loop tries
  // ".tree.vrt.tmp42-0", then "-1", and so on.
  const std::string Base =
      "." + NamePrefix(FileNameOf(Target.filename())) + ".tmp" + std::to_string(ProcessNumber());
  // Only "already exists" moves on to the next attempt; any other error fails at once. The last
  // try is attempt 100, so 101 names are tried in all.
  for (int Attempt = 0; FHandle == -1; ++Attempt) {
    FTemp = FileNameOf(Dir / FilePath(Base + "-" + std::to_string(Attempt)));
#ifdef _WIN32
    const HANDLE H = ::CreateFileW(Wide(FTemp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
      if (::GetLastError() != ERROR_FILE_EXISTS || Attempt >= 100) FailLast(true);
      continue;
    }
    FHandle = reinterpret_cast<std::intptr_t>(H);
#else
    // O_EXCL makes this fail rather than open a file that already exists. O_CLOEXEC keeps the
    // descriptor out of child processes, and 0666 is reduced by the umask.
    FHandle = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FHandle < 0 && (errno != EEXIST || Attempt >= 100)) FailErrno(true, errno);
#endif
  }
#ifndef _WIN32
  struct stat Old;
  // The permission bits are copied from an existing target. A new target keeps the umask-derived
  // mode.
  if (::stat(FTarget.c_str(), &Old) == 0) ::fchmod(static_cast<int>(FHandle), Old.st_mode & 07777);
#endif
}

TReplacingFile::~TReplacingFile() {
#ifdef _WIN32
  if (FHandle != -1) ::CloseHandle(AsHandle(FHandle));
  if (!FCommitted) ::DeleteFileW(Wide(FTemp).c_str());
#else
  if (FHandle >= 0) ::close(static_cast<int>(FHandle));
  // This also runs when Commit threw partway through, so the temporary file is removed.
  if (!FCommitted) ::unlink(FTemp.c_str());
#endif
}

void TReplacingFile::Write(std::string_view Data) {
  while (!Data.empty()) {
#ifdef _WIN32
    DWORD N = 0;
    // WriteFile takes a DWORD count, so each call writes at most 1 GiB and the loop sends the
    // rest.
    const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Data.size(), 1u << 30));
    if (!::WriteFile(AsHandle(FHandle), Data.data(), Chunk, &N, nullptr)) FailLast(false);
#else
    // write may be partial or interrupted. The loop retries on EINTR and drops the N bytes written
    // until none are left.
    const ssize_t N = ::write(static_cast<int>(FHandle), Data.data(), Data.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      FailErrno(false, errno);
    }
#endif
    Data.remove_prefix(static_cast<size_t>(N));
  }
}

void TReplacingFile::Commit() {
#ifdef _WIN32
  // The data is flushed to disk before the rename, so the name never points to contents that have
  // not been written.
  if (!::FlushFileBuffers(AsHandle(FHandle))) FailLast(false);
  const HANDLE Handle = AsHandle(FHandle);
  // FHandle is cleared before closing, so the destructor never closes the handle a second time,
  // even when the close fails.
  FHandle = -1;
  if (!::CloseHandle(Handle)) FailLast(false);
  if (!::MoveFileExW(Wide(FTemp).c_str(), Wide(FTarget).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    FailLast(false);
#else
  if (::fsync(static_cast<int>(FHandle)) != 0) FailErrno(false, errno);
  const int Handle = static_cast<int>(FHandle);
  FHandle = -1;
  if (::close(Handle) != 0) FailErrno(false, errno);
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) FailErrno(false, errno);
#endif
  // This is set only after the rename succeeds. Any earlier failure leaves the destructor to
  // delete the temporary file.
  FCommitted = true;
}

}  // namespace vt
