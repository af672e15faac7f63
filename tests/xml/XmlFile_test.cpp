/*
 * Tests loading and saving XML documents through files: each test gets a fresh temporary
 * directory, writes or reads raw bytes around LoadFromFile and SaveToFile, and checks exact bytes,
 * error messages and which files remain. FileError turns an EXmlFileError into its message so one
 * expectation can compare it, while parse failures are caught as EXmlError. XmlMaxFileSize is set
 * back by hand, and the process file size limit is set back by TFileSizeLimit's destructor at the
 * end of its block.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "XmlTestUtil.h"
#include "support/FileSizeLimit.h"
#include "xml/Xml.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using testing::Dump;

class XmlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus a static counter gives every test its own directory, e.g.
    // vt_xml_test_1234_0 and then vt_xml_test_1234_1; remove_all clears anything left by an
    // earlier run that had the same process id.
    static int Counter = 0;
    FDir = fs::temp_directory_path() /
           ("vt_xml_test_" + std::to_string(::getpid()) + "_" + std::to_string(Counter++));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string PathOf(const std::string& Name) const { return (FDir / Name).string(); }

  static std::string ReadBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static void WriteBytes(const std::string& Path, const std::string& Data) {
    std::ofstream(Path, std::ios::binary) << Data;
  }
  // The names are sorted so comparisons with an expected vector do not depend on iteration order;
  // the tests use this to show that no temporary file is left.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(FDir)) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // The message of the EXmlFileError that F raises, or "".
  template <typename F>
  static std::string FileError(F&& Call) {
    // Only EXmlFileError is caught, so any other exception escapes and fails the test; an empty
    // result means the call returned normally.
    try {
      Call();
    } catch (const EXmlFileError& E) {
      return E.what();
    }
    return "";
  }

  fs::path FDir;
};

TEST_F(XmlFileTest, WritesUtf8LinesEndedByCrLfWithoutAByteOrderMark) {
  TXmlItem Doc("doc");
  Doc.AddTextItem("size", "", {"X", "100", "Y", "50"});
  Doc.AddTextItem("text", "A & B \xC4\x8D");
  const std::string Path = PathOf("doc.vrt");
  Doc.SaveToFile(Path);
  // The expected bytes show the header, CR LF after every line including the last, two spaces of
  // indent per level, & escaped as &amp;, and the non-ASCII UTF-8 bytes written unchanged.
  EXPECT_EQ(ReadBytes(Path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<doc>\r\n  <size X=\"100\" Y=\"50\"/>\r\n"
            "  <text>A &amp; B \xC4\x8D</text>\r\n</doc>\r\n");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"doc.vrt"});  // no temporary left behind

  TXmlItem Again;
  Again.LoadFromFile(Path);
  // Comparing the Dump output checks that reading the file back gives the same tree.
  EXPECT_EQ(Dump(Again), Dump(Doc));
}

TEST_F(XmlFileTest, ReadsEveryKindOfLineEnd) {
  const std::string Path = PathOf("ends.xml");
  // The file starts with a byte order mark and mixes CR, LF, CR LF and LF CR. The expected Dump
  // shows the text's line ends collapsed into one space and trimmed at both ends.
  WriteBytes(Path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<a>\nx\r\ny\n\r<b/></a>");
  TXmlItem Item;
  Item.LoadFromFile(Path);
  EXPECT_EQ(Dump(Item), "a['x y',b]");

  // Lines are counted the same way in messages: CR, LF and CR LF each end one.
  WriteBytes(Path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<a>\n\r\n\r<b>\n");
  TXmlItem Bad;
  try {
    Bad.LoadFromFile(Path);
    FAIL() << "no error";
  } catch (const EXmlError& E) {
    EXPECT_STREQ(E.what(), "Error reading XML around line 6: Missing tag \"</b>\"");
  }
}

TEST_F(XmlFileTest, ReadingErrorsNameTheFile) {
  const std::string Missing = PathOf("missing.xml");
  TXmlItem Item;
  EXPECT_EQ(FileError([&] { Item.LoadFromFile(Missing); }),
            "Cannot open file \"" + Missing + "\". No such file or directory");
  EXPECT_EQ(FileError([&] { Item.LoadFromFile(FDir.string()); }),
            "Cannot open file \"" + FDir.string() + "\". Is a directory");
  const std::string Empty = PathOf("empty.xml");
  WriteBytes(Empty, "");
  try {
    Item.LoadFromFile(Empty);
    FAIL() << "no error";
  } catch (const EXmlError& E) {
    // An empty file opens without error, so the failure comes from the parser as EXmlError rather
    // than as a file error.
    EXPECT_STREQ(E.what(), "Error reading XML around line 1: Missing or unrecognized XML header");
  }
}

// Files beyond the size limit are refused with their name: a regular file
// before it is read, an endless stream once the read passes the limit.
TEST_F(XmlFileTest, RefusesFilesLargerThanTheLimit) {
  // With the limit at 1 MB = 1048576 bytes, Big is one byte over and Fits is exactly at it, which
  // shows that only sizes above the limit are refused. /dev/zero reports no size, so only the
  // check made during reading can stop it.
  const std::size_t Saved = XmlMaxFileSize;
  XmlMaxFileSize = 1 << 20;
  const std::string Big = PathOf("big.vrt");
  WriteBytes(Big, std::string(XmlMaxFileSize + 1, ' '));
  const std::string Fits = PathOf("fits.vrt");
  const std::string Document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>\r\n";
  WriteBytes(Fits, Document + std::string(XmlMaxFileSize - Document.size(), ' '));
  TXmlItem Item;
  EXPECT_EQ(FileError([&] { Item.LoadFromFile(Big); }),
            "Cannot read file \"" + Big + "\". The file is larger than 1 MB");
  EXPECT_EQ(FileError([&] { Item.LoadFromFile("/dev/zero"); }),
            "Cannot read file \"/dev/zero\". The file is larger than 1 MB");
  Item.LoadFromFile(Fits);
  EXPECT_EQ(Item.Name(), "a");
  XmlMaxFileSize = Saved;
  // This also checks that the default the test restored is 1 << 30.
  EXPECT_EQ(XmlMaxFileSize, std::size_t(1) << 30);
}

TEST_F(XmlFileTest, ReplacesAnExistingFileKeepingItsPermissions) {
  const std::string Path = PathOf("doc.vrt");
  WriteBytes(Path, std::string(100000, 'x'));
  ::chmod(Path.c_str(), 0640);
  // The 100000-byte old content must not survive past the short new document. The mask 07777 keeps
  // the permission, setuid, setgid and sticky bits and drops the file type bits.
  TXmlItem("small").SaveToFile(Path);
  EXPECT_EQ(ReadBytes(Path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<small/>\r\n");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"doc.vrt"});
#ifdef _WIN32
  GTEST_SKIP() << "permission bits as POSIX has them";
#endif
  struct stat St;
  ASSERT_EQ(::stat(Path.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
}

TEST_F(XmlFileTest, SavesUnderTheLongestName) {
  // 250 characters plus ".vrt" make a 254-character name; saving must still succeed and leave
  // exactly one entry.
  const std::string Path = PathOf(std::string(250, 'n') + ".vrt");
  TXmlItem("n").SaveToFile(Path);
  EXPECT_EQ(ReadBytes(Path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<n/>\r\n");
  EXPECT_EQ(DirEntries().size(), 1u);
}

TEST_F(XmlFileTest, SavesThroughASymbolicLink) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need rights on Windows";
#endif
  const std::string Real = PathOf("real.vrt");
  const std::string Link = PathOf("link.vrt");
  WriteBytes(Real, "old");
  fs::create_symlink(Real, Link);
  // Saving through the link must write its target and leave the link itself as a link.
  TXmlItem("n").SaveToFile(Link);
  EXPECT_TRUE(fs::is_symlink(Link));
  EXPECT_EQ(ReadBytes(Real), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<n/>\r\n");
}

TEST_F(XmlFileTest, FailedCreationNamesTheFile) {
  const std::string NoDir = PathOf("no/such/dir/doc.vrt");
  EXPECT_EQ(FileError([&] { TXmlItem("a").SaveToFile(NoDir); }),
            "Cannot create file \"" + NoDir + "\". No such file or directory");
  const std::string Dir = PathOf("sub");
  fs::create_directory(Dir);
  // Saving onto an existing directory fails, and the directory must still be there afterwards.
  EXPECT_EQ(FileError([&] { TXmlItem("a").SaveToFile(Dir); }),
            "Cannot create file \"" + Dir + "\". Is a directory");
  EXPECT_TRUE(fs::is_directory(Dir));
}

// A write that fails half-way (here: the process may not write files larger
// than a few kilobytes) leaves the old file as it was and no temporary.
TEST_F(XmlFileTest, FailedWriteKeepsTheOldFile) {
  const std::string Path = PathOf("doc.vrt");
  const std::string Old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<old/>\r\n";
  WriteBytes(Path, Old);
  TXmlItem Big("big");
  // 2000 items make the output far larger than the 4096-byte limit below, so the write fails
  // part-way.
  for (int I = 0; I < 2000; ++I) Big.AddTextItem("item", "some text to fill the file");

  std::string Error;
  {
    // The block scopes Full so the limit and the SIGXFSZ handler are restored before the checks
    // that follow read files.
    if (!TFileSizeLimit::Supported()) GTEST_SKIP() << "no file size limit on this system";
    TFileSizeLimit Full(4096);
    ASSERT_TRUE(Full.Active());
    Error = FileError([&] { Big.SaveToFile(Path); });
  }

  EXPECT_EQ(Error, "Cannot write file \"" + Path + "\". File too large");
  EXPECT_EQ(ReadBytes(Path), Old);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"doc.vrt"});
  // A failed save must leave the in-memory tree untouched.
  EXPECT_EQ(Big.ItemCount(), 2000);
}

TEST_F(XmlFileTest, DeepTreesSave) {
  const std::string Path = PathOf("deep.vrt");
  testing::XmlSettingsGuard Guard;
  XmlIndent = 0;  // the real indentation would make the file gigabytes long
  testing::DeepChain(100000)->SaveToFile(Path);
  const std::string Data = ReadBytes(Path);
  size_t Lines = 0;
  for (size_t P = Data.find("\r\n"); P != std::string::npos; P = Data.find("\r\n", P + 2)) ++Lines;
  // The header line, plus an opening and a closing line for each of the 100000 elements, minus one
  // because the innermost element is the single line <e/>: 1 + 200000 - 1 = 200000.
  EXPECT_EQ(Lines, 1u + 2 * 100000 - 1);
  EXPECT_TRUE(Data.ends_with("</e>\r\n</e>\r\n"));
  EXPECT_NE(Data.find("\r\n<e>\r\n<e/>\r\n</e>\r\n"), std::string::npos);
}

TEST_F(XmlFileTest, ReadsAMillionNestedElementsAsAnError) {
  const std::string Path = PathOf("million.xml");
  std::string Data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  for (int I = 0; I < 1000000; ++I) Data += "<e>";
  WriteBytes(Path, Data);
  TXmlItem Item;
  try {
    Item.LoadFromFile(Path);
    FAIL() << "no error";
  } catch (const EXmlError& E) {
    // The read must stop with an error at the 1000-level nesting limit instead of building a
    // million levels.
    EXPECT_STREQ(E.what(), "Error reading XML around line 3: Elements nested deeper than 1000 levels");
  }
}

}  // namespace
}  // namespace vt
