// Picture trees from models, and what opening a model does to the document.
#include "document/ModelTree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentTestUtil.h"
#include "model/VarnObjects.h"

namespace vt::test {
namespace {

// The tree as "Text:class(children ...)".
std::string Compact(const TTreeDrawNode* ANode) {
  // The reference form of dynamic_cast throws std::bad_cast if any node in the drawn tree is not a
  // TVarnNode, so a wrongly typed node fails the test instead of being misread.
  const auto& node = dynamic_cast<const TVarnNode&>(*ANode);
  std::string out = node.FullText() + ":" + node.NodeClass();
  // A leaf gives only "Text:class" with no parentheses; for example, an empty model's single root
  // comes out as "Root:basic".
  if (!node.FirstChild()) return out;
  out += "(";
  // Children are walked through the first-child and next-sibling links and joined by single spaces
  // with none after the last, e.g. "Car:aggregate(Price:basic)".
  for (const TTreeDrawNode* c = node.FirstChild(); c; c = c->NextChild())
    out += Compact(c) + (c->NextChild() ? " " : "");
  return out + ")";
}

// Inputs is raw markup placed inside the element, so nesting calls builds a hierarchy:
// Attribute("Car", Attribute("Price")) gives Car holding Price.
std::string Attribute(const std::string& Name, const std::string& Inputs = "") {
  return "<ATTRIBUTE><NAME>" + Name + "</NAME>" + Inputs + "</ATTRIBUTE>";
}

class ModelTreeTest : public TTempDirTest {
 protected:
  // Wraps Body in the Varn root element and writes it into the temporary folder, returning the
  // path that LoadVarnFile takes.
  std::string WriteModel(const std::string& Name, const std::string& Body) const {
    return WriteDocument(Name, {"<Varn>", Body, "</Varn>"});
  }
};

TEST_F(ModelTreeTest, NodesFollowTheAttributesAndTheirKinds) {
  const std::string linking = "<SETTINGS><LINKING>True</LINKING></SETTINGS>";
  struct TCase {
    std::string Body;
    std::string Tree;
  };
  // One top attribute becomes the root itself, several get an added "Root" aggregate above them,
  // and no attribute gives a lone "Root:basic". In the last case linking is off, so the second
  // "Cost" stays basic.
  const std::vector<TCase> cases = {
      {Attribute("Car", Attribute("Price")), "Car:aggregate(Price:basic)"},
      {Attribute("A") + Attribute("B", Attribute("C")), "Root:aggregate(A:basic B:aggregate(C:basic))"},
      {"", "Root:basic"},
      {Attribute("Single"), "Single:basic"},
      // A basic attribute that repeats another one is a link; an aggregate
      // never is, and nothing is linked without the setting.
      {linking + Attribute("Car", Attribute("Cost", Attribute("Price") + Attribute("Tax")) +
                                      Attribute("Safety", Attribute("Cost") + Attribute("Price"))),
       "Car:aggregate(Cost:aggregate(Price:link Tax:basic) Safety:aggregate(Cost:link Price:basic))"},
      {Attribute("Car", Attribute("Cost", Attribute("Price")) + Attribute("Cost")),
       "Car:aggregate(Cost:aggregate(Price:basic) Cost:basic)"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TVarnTreeDocument document;
    // Each case writes under its own file name, so no case reads another's model.
    document.LoadVarnFile(WriteModel("m" + std::to_string(i) + ".vrn", cases[i].Body));
    EXPECT_EQ(Compact(document.VarnRoot()), cases[i].Tree) << "case " << i;
  }
}

TEST_F(ModelTreeTest, NodesShareTheCurrentClassesAndKeepTheirLook) {
  TVarnTreeDocument document;
  // The "link" class and the orientation are changed before loading, so the comparison below shows
  // that loading a model keeps both.
  document.FindFormat("link")->SetNodeBrush(TBrush(clAqua, bsCross));
  document.TreeDrawer().SetOrientation(oBottomUp);
  const std::string before = DescribeParameters(document) + DescribeClasses(*document.Formats());
  // LINKING stands directly inside Varn here rather than inside SETTINGS, and the repeated "Price"
  // is still expected to become a link.
  document.LoadVarnFile(WriteModel(
      "link.vrn",
      "<LINKING>True</LINKING>" + Attribute("Car", Attribute("Price") + Attribute("X", Attribute("Price")))));
  EXPECT_EQ(DescribeParameters(document) + DescribeClasses(*document.Formats()), before);
  // Car is the single top attribute and so the root; Item(0) is its first child, Price.
  const auto* link = static_cast<TVarnNode*>(document.VarnRoot()->Item(0));
  ASSERT_EQ(link->NodeClass(), "link");
  // Formats are compared by pointer: the node must share the document's existing "link" object,
  // not a copy, which is why it carries the aqua brush set before loading.
  EXPECT_EQ(link->NodeFormat(), document.FindFormat("link"));
  EXPECT_EQ(link->NodeBrush().Color(), clAqua);
  EXPECT_EQ(static_cast<TVarnNode*>(document.VarnRoot())->NodeFormat(), document.FindFormat("aggregate"));
}

TEST_F(ModelTreeTest, AClassTheFormatsLackGivesAll) {
  const std::string formats = WriteDocument(
      "few.vrt",
      {"<VarnTree><nodeformat class=\"all\">", "<nodeformat class=\"basic\"/></nodeformat></VarnTree>"});
  TVarnTreeDocument document;
  // The flags true, false read the formats alone, as in the load-mode tests of the tree file
  // tests.
  document.LoadVarnTreeFile(formats, true, false);
  document.LoadVarnFile(WriteModel("m.vrn", Attribute("Car", Attribute("Price"))));
  // Price finds "basic", while the aggregate Car, whose class is missing, falls back to "all".
  EXPECT_EQ(Compact(document.VarnRoot()), "Car:all(Price:basic)");
  // Formats() is the top format, here "all", so the root shares that object.
  EXPECT_EQ(document.VarnRoot()->NodeFormat(), document.Formats());
}

TEST_F(ModelTreeTest, OpeningAModelSetsTheNamesAndClearsTheFlag) {
  TVarnTreeDocument document;
  document.SetSaveFileName("/elsewhere/old.vrt");
  // A stale save name and a set flag let the test show that opening a model resets both.
  document.SetFileModified(true);
  const std::string path = WriteModel("car.vrn", Attribute("Car"));
  // Named from the folder above (the temporary folder may be on another
  // drive than the current folder, where no relative name leads).
  const fs::path saved = fs::current_path();
  // The working directory moves to the grandparent of the model so that a relative name exists
  // even when the temporary folder lies on another drive.
  fs::current_path(fs::path(path).parent_path().parent_path());
  const std::string relative = fs::relative(path).string();
  // Makes sure the name really is relative; otherwise the expansion checked below would not be
  // exercised.
  ASSERT_NE(relative, path);
  document.LoadVarnFile(relative);
  fs::current_path(saved);
  // The load name is stored expanded to the full path, not as given.
  EXPECT_EQ(document.LoadFileName(), path);
  EXPECT_EQ(document.SaveFileName(), "");
  EXPECT_FALSE(document.FileModified());

  // CreateVarnTree alone touches nothing but the tree.
  document.SetFileModified(true);
  // The model is read on its own and handed to CreateVarnTree, bypassing LoadVarnFile.
  TVarnModel model;
  model.LoadFromFile(WriteModel("two.vrn", Attribute("A") + Attribute("B")));
  document.CreateVarnTree(model);
  EXPECT_EQ(Compact(document.VarnRoot()), "Root:aggregate(A:basic B:basic)");
  EXPECT_EQ(document.LoadFileName(), path);
  // The flag set above survives, because only the tree is rebuilt.
  EXPECT_TRUE(document.FileModified());
}

// A name beyond ASCII reaches the same file when opened, saved, saved over
// and read again (on Windows through the wide functions).
TEST_F(ModelTreeTest, OpensAndSavesUnderANameBeyondAscii) {
  TVarnTreeDocument document;
  // Both the folder entry and the stored name carry non-ASCII letters.
  const std::string model = WriteModel("Odločitev.vrn", Attribute("Izbira", Attribute("Cena")));
  document.LoadVarnFile(model);
  EXPECT_EQ(document.LoadFileName(), model);
  const std::string tree = PathOf("Odločitev – drevo.vrt");
  document.SaveTreeDocument(tree);
  // The second save writes over an existing file of the same name.
  document.SaveTreeDocument(tree);
  EXPECT_EQ(document.SaveFileName(), tree);
  TVarnTreeDocument again;
  again.LoadVarnTreeFile(tree);
  EXPECT_EQ(Compact(again.VarnRoot()), "Izbira:aggregate(Cena:basic)");
  std::vector<std::string> names;
  // Listing the folder shows that exactly these two files exist, with no copies under garbled
  // names.
  for (const auto& entry : fs::directory_iterator(FDir)) names.push_back(FileNameOf(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Odločitev – drevo.vrt", "Odločitev.vrn"}));
}

// Full names in the system's own form: absolute, without "." and "..", with
// the system's separators (and drive letters on Windows).
TEST(ExpandFileNameTest, MakesNamesFullAndPlain) {
  struct TCase {
    const char* Name;
    const char* Full;
  };
#ifdef _WIN32
  // ".." removes the preceding folder, "." disappears, forward slashes become backslashes, the
  // drive letter keeps its case and a UNC prefix stays intact.
  const TCase cases[] = {{"C:/models/old/../car.vrn", "C:\\models\\car.vrn"},
                         {"c:\\models\\.\\car.vrn", "c:\\models\\car.vrn"},
                         {"\\\\server\\share\\a\\..\\car.vrn", "\\\\server\\share\\car.vrn"}};
#else
  // Besides "." and "..", a doubled separator collapses to one.
  const TCase cases[] = {{"/models/old/../car.vrn", "/models/car.vrn"},
                         {"/models/./car.vrn", "/models/car.vrn"},
                         {"/models//car.vrn", "/models/car.vrn"}};
#endif
  for (const TCase& c : cases) EXPECT_EQ(ExpandFileName(c.Name), c.Full) << c.Name;
  // A bare name is resolved against the current folder.
  EXPECT_EQ(ExpandFileName("Odločitev.vrn"), FileNameOf(fs::current_path() / FilePath("Odločitev.vrn")));
}

TEST_F(ModelTreeTest, AModelThatCannotBeReadChangesNothing) {
  TVarnTreeDocument document;
  // Loads a readable model first so that there is real state to preserve.
  document.LoadVarnFile(DataFile("car.vrn"));
  document.SetSaveFileName("/elsewhere/saved.vrt");
  document.SetFileModified(true);
  const std::string before = FullState(document);

  // Well-formed XML whose root is VarnTree instead of Varn is refused with EVarnError, naming the
  // file.
  const std::string foreign = WriteDocument("foreign.vrn", {"<VarnTree/>"});
  EXPECT_THROW_MSG(document.LoadVarnFile(foreign), EVarnError,
                   "Nepoznan format datoteke \"" + foreign + "\"");
  const std::string broken = WriteModel("broken.vrn", "<ATTRIBUTE><NAME>Car</NAME>");
  EXPECT_THROW_MSG(document.LoadVarnFile(broken), EXmlError,
                   "Error reading XML around line 5: Expecting terminating tag \"</ATTRIBUTE>\" instead of "
                   "\"</Varn>\"");
  const std::string missing = PathOf("missing.vrn");
  EXPECT_THROW_MSG(document.LoadVarnFile(missing), EXmlFileError,
                   "Cannot open file \"" + missing + "\". No such file or directory");
  // None of the three failures changes the tree, the names or the flag.
  EXPECT_EQ(FullState(document), before);
}

// Deep models are built without recursion along their depth.
TEST_F(ModelTreeTest, ADeepModelGivesADeepTree) {
  const int depth = 900;
  std::string body;
  // Opens all 900 attributes first and closes them afterwards, giving one chain 900 levels deep.
  for (int i = 0; i < depth; ++i) body += "<ATTRIBUTE><NAME>a" + std::to_string(i) + "</NAME>";
  for (int i = 0; i < depth; ++i) body += "</ATTRIBUTE>";
  TVarnTreeDocument document;
  document.LoadVarnFile(WriteModel("deep.vrn", body));
  int levels = 0;
  // Following only first children counts one node per level.
  for (const TTreeDrawNode* node = document.VarnRoot(); node; node = node->FirstChild()) ++levels;
  EXPECT_EQ(levels, depth);
  // The node below the root has a child of its own, so it must be an aggregate.
  EXPECT_EQ(static_cast<const TVarnNode*>(document.VarnRoot()->FirstChild())->NodeClass(), "aggregate");
}

}  // namespace
}  // namespace vt::test
