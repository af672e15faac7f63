/*
 * Reads the program's arguments into TCommandLineOptions and, when exports are asked for, loads
 * the named file without a window and writes each requested picture or tree document.
 * RunCommandLine is the entry point. It calls ParseCommandLine first, then answers help or
 * version, then calls ExportPictures. A usage error ends with ExitUsage and a load or write
 * failure with ExitError. For its whole run, ExportPictures installs a scoped Qt message handler
 * that drops debug and info messages, and it draws the tree only when at least one export is a
 * picture.
 */
#include "app/CommandLine.h"

#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <memory>

#include "document/Document.h"
#include "foundation/Utils.h"
#include "graphics/PictureWriter.h"
#include "graphics/qt/QtMeasurer.h"
#include "graphics/qt/QtOutputs.h"

namespace vt {

namespace {

// Each byte passes through unsigned char before std::tolower, so bytes above 127 never reach it as
// negative values.
std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Text;
}

// The value must fill the whole text: "50" gives 50, while "50%", " 50" and "" are rejected by the
// at != end or empty checks, and "0" or "-5" fail the lower bound.
int ParseScale(const std::string& Text) {
  int value = 0;
  const char* end = Text.data() + Text.size();
  const auto [at, ec] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || ec != std::errc() || at != end || value < 1 || value > MaxScalePercent)
    throw ECommandLineError(Fmt(SInvalidScaleOption, Text, MaxScalePercent));
  return value;
}

// Options that take a value, as "--name VALUE" or "--name=VALUE".
bool TakesValue(const std::string& Name) {
  // Any other dashed name, apart from help and version, is rejected as unknown by
  // ParseCommandLine.
  return Name == "--export" || Name == "--method" || Name == "--orientation" || Name == "--formats" ||
         Name == "--scale";
}

void ApplyOption(TCommandLineOptions& Options, const std::string& Name, const std::string& Value) {
  if (Name == "--export") {
    // The target is accepted when its name maps to a picture format or is a tree document name.
    // Repeated targets are all kept and each is written.
    if (!PictureFormatOfFileName(Value) && !IsTreeDocumentName(Value))
      throw ECommandLineError(Fmt(SUnknownExportFormat, Value));
    Options.Exports.push_back(Value);
  } else if (Name == "--method") {
    // A later --method or --orientation overwrites an earlier one.
    Options.Method = PlacementOfName(Value);
    if (!Options.Method) throw ECommandLineError(Fmt(SUnknownMethod, Value));
  } else if (Name == "--orientation") {
    Options.Orientation = OrientationOfName(Value);
    if (!Options.Orientation) throw ECommandLineError(Fmt(SUnknownOrientation, Value));
  } else if (Name == "--formats") {
    // Only stored here; the file is first opened in ExportPictures, so a wrong name fails there
    // and not during parsing.
    Options.FormatsFile = Value;
  } else if (Name == "--scale") {
    Options.ScalePercent = ParseScale(Value);
  }
}

// Headless export prints its own errors only: Qt's note that the session has
// no runtime directory says nothing about the pictures.
QtMessageHandler PreviousQtHandler = nullptr;

// Drops debug and info messages and any message starting with "QStandardPaths:". Everything else
// goes to the handler that was installed before, or to std::cerr in Qt's own format when there was
// none.
void QuietQtHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtDebugMsg || Type == QtInfoMsg || Message.startsWith(QLatin1String("QStandardPaths:"))) return;
  if (PreviousQtHandler)
    PreviousQtHandler(Type, Context, Message);
  else
    std::cerr << qFormatLogMessage(Type, Context, Message).toStdString() << '\n';
}

class TQuietQt {
 public:
  // Saves the handler it replaces so the destructor can put it back. Copying is deleted because a
  // copy's destructor would restore the handler a second time.
  TQuietQt() { PreviousQtHandler = qInstallMessageHandler(QuietQtHandler); }
  TQuietQt(const TQuietQt&) = delete;
  TQuietQt& operator=(const TQuietQt&) = delete;
  ~TQuietQt() { qInstallMessageHandler(PreviousQtHandler); }
};

// Opened by its full path, as the window opens its argument, so that every
// message names the file in full.
void OpenFile(TVarnTreeDocument& Document, const std::string& FileName) {
  Document.LoadFileOfKind(ExpandFileName(FileName));
}

}  // namespace

// Case is ignored and "bottomup" is a second name for Distribute: "Walker" gives Walker, and
// "BottomUp" gives Distribute.
std::optional<TPlacementChoice> PlacementOfName(const std::string& Name) {
  const std::string name = Lower(Name);
  if (name == "walker") return TPlacementChoice::Walker;
  if (name == "distribute" || name == "bottomup") return TPlacementChoice::Distribute;
  if (name == "align") return TPlacementChoice::Align;
  if (name == "qp") return TPlacementChoice::QP;
  return std::nullopt;
}

std::optional<TTreeOrientation> OrientationOfName(const std::string& Name) {
  std::string name = Lower(Name);
  // Dashes are removed and case is ignored before comparing with each orientation's lowercased
  // name, so a name written with dashes matches the same orientation as one written without.
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  for (TTreeOrientation o : {oTopDown, oLeftRight, oBottomUp, oRightLeft})
    if (name == Lower(TreeOrientationToString(o))) return o;
  return std::nullopt;
}

// Walks the arguments once. After "--", every argument counts as a file name. A lone "-" or an
// undashed argument is the file, and a second one is an error naming both files.
TCommandLineOptions ParseCommandLine(const std::vector<std::string>& Args) {
  TCommandLineOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!options.FileName.empty()) throw ECommandLineError(Fmt(SSecondFile, arg, options.FileName));
      options.FileName = arg;
      continue;
    }
    // Splits at the first '=': "--scale=50" gives name "--scale" and value "50". Without '=', the
    // next argument is taken as the value even when it starts with a dash, so "--method --help"
    // fails as an unknown method.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // Help and version take no value, so "--help=x" is an error. Both only set flags, which
    // RunCommandLine answers before any export.
    if (name == "--help" || name == "-h" || name == "--version") {
      if (equals != std::string::npos) throw ECommandLineError(Fmt(SNoValueWanted, name));
      (name == "--version" ? options.Version : options.Help) = true;
      continue;
    }
    if (!TakesValue(name)) throw ECommandLineError(Fmt(SUnknownOption, arg));
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else {
      if (i + 1 >= Args.size()) throw ECommandLineError(Fmt(SMissingValue, name));
      value = Args[++i];
    }
    if (value.empty()) throw ECommandLineError(Fmt(SMissingValue, name));
    ApplyOption(options, name, value);
  }
  // An export needs a file unless help or version was asked for, because those return before
  // anything is exported.
  if (!options.Help && !options.Version && !options.Exports.empty() && options.FileName.empty())
    throw ECommandLineError(SExportWithoutFile);
  return options;
}

void ExportPictures(const TCommandLineOptions& Options) {
  const TQuietQt quiet;
  TQtMeasurer measurer;
  TVarnTreeDocument document(&measurer);
  OpenFile(document, Options.FileName);
  if (!Options.FormatsFile.empty())
    document.LoadVarnTreeFile(ExpandFileName(Options.FormatsFile), true, false);
  TVarnTreeDrawer& drawer = document.TreeDrawer();
  // Method and orientation are applied after the file and the formats file are loaded, so the
  // command line has the last word on the drawer.
  if (Options.Method) ApplyPlacement(drawer, *Options.Method);
  if (Options.Orientation) drawer.SetOrientation(*Options.Orientation);

  const bool wantsPicture = std::any_of(Options.Exports.begin(), Options.Exports.end(),
                                        [](const std::string& out) { return !IsTreeDocumentName(out); });
  // Tree documents are saved without drawing. When no tree was drawn, picture is null, and the
  // first picture export throws; targets earlier in the list have already been written.
  if (wantsPicture) document.DrawTree();
  const TMetafile* picture = document.MetaFile();

  const TQtPictureWriter writer;
  for (const std::string& out : Options.Exports) {
    if (IsTreeDocumentName(out)) {
      document.SaveVarnTreeFile(out, true, true);
      continue;
    }
    if (!picture) throw EExportError(Fmt(SNoTreeToDraw, Options.FileName, out));
    // Dereferencing the optional format is valid because ApplyOption accepted only picture-format
    // names or tree document names, and tree documents were handled above.
    writer.Save(*picture, measurer, out, *PictureFormatOfFileName(out), Options.ScalePercent);
  }
}

int RunCommandLine(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  TCommandLineOptions options;
  try {
    options = ParseCommandLine(Args);
  } catch (const ECommandLineError& e) {
    Err << Fmt(SErrorLine, e.what()) << SUsageHint;
    return ExitUsage;
  }
  if (options.Help) {
    Out << SUsageText;
    return ExitOk;
  }
  if (options.Version) {
    Out << Fmt(SVersionText, SVarnTreeVersion);
    return ExitOk;
  }
  // Without exports nothing is written; only a message is printed, and it names the file when one
  // was given.
  if (options.Exports.empty()) {
    // The window's place; until it exists, say why nothing is shown.
    if (options.FileName.empty())
      Out << SWindowMissing;
    else
      Out << Fmt(SWindowMissingFile, options.FileName);
    return ExitOk;
  }
  try {
    ExportPictures(options);
  } catch (const std::exception& e) {
    Err << Fmt(SErrorLine, UserMessage(e));
    return ExitError;
  }
  return ExitOk;
}

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  // argv[0], the program name, is skipped.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return RunCommandLine(args, std::cout, std::cerr);
}

}  // namespace vt
