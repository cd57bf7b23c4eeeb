// What the tokens of brevant.conf show that its tree no longer does. The
// reader passes over a missing or extra brace without a word: a file that
// ends inside an object still gives a tree, only with the later sections
// inside it. So the text is read again here with the reader's own tokenizer,
// taking tokens in the order the parser takes them, and every object and
// list is followed from where it opens to where it closes.
#include <fmt/format.h>

#include <algorithm>

#include "cli/labels.h"
#include "cli/mistakes.h"
#include "hocon/tokenizer.h"
#include "settings/keys.h"

namespace cli {

namespace {

// A top-level section's name met as a key inside another object.
struct Misplaced {
  std::string name;
  size_t line;
};

// An object opened with "{".
struct Frame {
  std::string path;
  size_t line;
  std::vector<Misplaced> sections;
};

std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Listed(const std::vector<Misplaced>& sections) {
  std::string out;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out += i + 1 == sections.size() ? " and " : ", ";
    out += fmt::format("{} (line {})", sections[i].name, sections[i].line);
  }
  return out;
}

class Walk {
 public:
  Walk(const std::string& file, std::string_view text) : file_(file), text_(text), t_(text) {}

  std::vector<Finding> Run() {
    frames_.push_back({"", 1, {}});
    t_.PullWhitespaceAndComments();
    if (Object("", false)) StrayEnd();
    for (size_t i = frames_.size(); i-- > 1;) Unclosed(frames_[i]);
    // A text the reader refuses is the loader's finding already.
    if (refused_) return {};
    return std::move(findings_);
  }

 private:
  size_t Line(size_t offset) const {
    return 1 + std::count(text_.begin(), text_.begin() + std::min(offset, text_.size()), '\n');
  }

  void Add(const std::string& where, const std::string& text,
           const char* label = labels::kCheckSections) {
    findings_.push_back({file_, where, errs::GetWarning(label, text).text, Verdict::Warn});
  }

  // The token, or none when the reader refuses the text, which ends the walk.
  hocon::Token Next(hocon::Result<hocon::Token> token) {
    if (token) return *token;
    refused_ = true;
    return {};
  }
  bool More() const { return !refused_ && !t_.Eof(); }

  size_t Here() {
    t_.PullWhitespaceAndComments();
    return t_.Index();
  }

  // The fields of an object up to its "}" (true) or the end of the text;
  // `one`: the single field after a dot of a dotted key.
  bool Object(const std::string& path, bool one) {
    while (More()) {
      const size_t at = Here();
      hocon::Token token = Next(t_.PullNext());
      if (token.tokenType == hocon::TokenTypeObjectEnd) return true;
      if (token.tokenType != hocon::TokenTypeKey) continue;
      const std::string key(token.value);
      const size_t frame = frames_.size() - 1;
      const bool opens = Content(Join(path, key));
      // A use case may be called "Scope"; a section holds an object.
      if (opens && !one && frame > 0 && std::ranges::count(settings::TopLevelSections(), key) > 0)
        frames_[frame].sections.push_back({key, Line(at)});
      if (one) return false;
    }
    return false;
  }

  // A field's content; whether it is an object.
  bool Content(const std::string& path) {
    while (More()) {
      const size_t at = Here();
      switch (Next(t_.PullNext()).tokenType) {
        case hocon::TokenTypeAssign:
        case hocon::TokenTypePlusAssign:
          return Value(path);
        case hocon::TokenTypeObjectStart:
          Braced(path, at);
          return true;
        case hocon::TokenTypeDot:
          Object(path, true);
          return true;
        default:
          break;
      }
    }
    return false;
  }

  void Braced(const std::string& path, size_t at) {
    frames_.push_back({path, Line(at), {}});
    if (!Object(path, false)) return;  // still open at the end
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (frame.sections.empty()) return;
    Add(frame.path,
        fmt::format("{} {} a top-level section but read inside {} (lines {} to {}): close {} with "
                    "}} before line {}",
                    Listed(frame.sections), frame.sections.size() == 1 ? "is" : "are", frame.path,
                    frame.line, Line(t_.Index()), frame.path, frame.sections.front().line));
  }

  // A value; whether it starts with an object.
  bool Value(const std::string& path) {
    if (t_.Eof()) return false;
    t_.PullWhitespaceAndComments();
    const bool object = t_.Matches("{");
    while (!refused_ && t_.isValue()) {
      const size_t at = t_.Index();
      hocon::Token token = Next(t_.PullValue());
      switch (token.tokenType) {
        case hocon::TokenTypeLiteralValue:
          if (text_[at] != '"' && (t_.Matches("//") || t_.Matches("://"))) Cut(path, at, std::string(token.value));
          break;
        case hocon::TokenTypeObjectStart:
          Braced(path, at);
          break;
        case hocon::TokenTypeArrayStart:
          List(path, at);
          break;
        default:
          break;
      }
      if (t_.IsSpaceOrTab()) t_.PullSpaceOrTab();
    }
    if (t_.IsComma()) t_.Pull(hocon::TokenTypeComma, 1);
    if (t_.IsNewline()) t_.Pull(hocon::TokenTypeNewline, 2);
    return object;
  }

  void List(const std::string& path, size_t at) {
    for (size_t i = 0; More() && !t_.IsArrayEnd(); ++i) {
      const size_t before = t_.Index();
      Value(fmt::format("{}[{}]", path, i));
      t_.PullWhitespaceAndComments();
      if (t_.Index() == before) return;  // the reader refuses this text
    }
    if (t_.IsArrayEnd()) {
      t_.Pull(hocon::TokenTypeArrayEnd, 1);
      return;
    }
    Add(path, fmt::format("The file ends inside the list {}, opened on line {}: close it with ]",
                          path, Line(at)));
  }

  // An unquoted text that "//" cuts short: the reader takes the rest of the
  // line for a comment.
  void Cut(const std::string& path, size_t at, const std::string& read) {
    // What was meant runs up to the next blank, as a URL does.
    std::string_view meant = text_.substr(at, text_.find_first_of(" \t\r\n", at) - at);
    const std::string key = path.substr(path.find_last_of('.') + 1);
    Add(path, fmt::format("{} is read as \"{}\": \"//\" starts a comment, so the rest of the line "
                          "is left out. Quote the value: {} = \"{}\"",
                          key, read, key, meant),
        labels::kCheckValues);
  }

  void Unclosed(const Frame& frame) {
    if (frame.sections.empty()) {
      Add(frame.path, fmt::format("The file ends inside {}, opened on line {}: its }} is missing",
                                  frame.path, frame.line));
      return;
    }
    Add(frame.path,
        fmt::format("The file ends inside {}, opened on line {}, so {} {} read inside it: close "
                    "{} with }} before line {}",
                    frame.path, frame.line, Listed(frame.sections),
                    frame.sections.size() == 1 ? "is" : "are", frame.path,
                    frame.sections.front().line));
  }

  // A "}" at the top level ends the reading there.
  void StrayEnd() {
    const size_t line = Line(t_.Index() - 1);
    if (Here() == text_.size()) return;
    Add("", fmt::format("The }} on line {} closes the file's top level, so nothing after it is "
                        "read: remove it, or add the {{ it was meant to close",
                        line));
  }

  std::string file_;
  std::string_view text_;
  hocon::HoconTokenizer t_;
  std::vector<Frame> frames_;
  std::vector<Finding> findings_;
  bool refused_ = false;
};

}  // namespace

std::vector<Finding> TextFindings(const std::string& file, std::string_view text) {
  return Walk(file, text).Run();
}

}  // namespace cli
