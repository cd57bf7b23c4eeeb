// The pieces a value is made of: literals, arrays, objects, substitutions and
// (read in place of a substitution) earlier values. Every piece answers the
// same four questions.
//
// Nodes keep everything they own in the memory resource they are made with.
// The arena makes them in its pool and never destroys them: the pool is
// released in one step, which is most of what dropping a large tree costs.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hocon {

class HoconValue;
class HoconObject;

enum class ElementKind : uint8_t { Value, Object, Array, Literal, Substitution };

class HoconElement {
 public:
  explicit HoconElement(ElementKind kind) : kind_(kind) {}
  virtual ~HoconElement() = default;
  HoconElement(const HoconElement&) = delete;
  HoconElement& operator=(const HoconElement&) = delete;

  ElementKind Kind() const { return kind_; }
  virtual bool IsString() const = 0;
  virtual std::string GetString() const = 0;
  virtual bool IsArray() const = 0;
  virtual std::optional<std::vector<HoconValue*>> GetArray() const = 0;

  // Appends GetString() to out and answers IsString() in one walk, so that
  // chains of substitutions are read once rather than once per question.
  virtual bool AppendText(std::string& out) const;

 private:
  ElementKind kind_;
};

class HoconLiteral : public HoconElement {
 public:
  // The text is not copied: it must live as long as the literal (an arena
  // copies it into its pool first).
  explicit HoconLiteral(std::string_view value) : HoconElement(ElementKind::Literal), value(value) {}
  bool IsString() const override { return true; }
  std::string GetString() const override { return std::string(value); }
  bool IsArray() const override { return false; }
  std::optional<std::vector<HoconValue*>> GetArray() const override;
  bool AppendText(std::string& out) const override;
  std::string String() const { return std::string(value); }

  std::string_view value;
};

class HoconArray : public HoconElement {
 public:
  explicit HoconArray(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : HoconElement(ElementKind::Array), values(memory) {}
  bool IsString() const override { return false; }
  std::string GetString() const override;
  bool IsArray() const override { return true; }
  std::optional<std::vector<HoconValue*>> GetArray() const override {
    return std::vector<HoconValue*>(values.begin(), values.end());
  }
  std::string String() const;

  std::pmr::vector<HoconValue*> values;
};

// Whether following a substitution's chain of resolved values comes back to a
// value already seen; computed once when the parse that resolved it ends.
enum class CycleState : uint8_t { Unknown, Clean, Cyclic };

class HoconSubstitution : public HoconElement {
 public:
  HoconSubstitution(std::string_view path, bool isOptional,
                    std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : HoconElement(ElementKind::Substitution), Path(path, memory), IsOptional(isOptional),
        OrignialPath(path, memory) {}

  bool IsString() const override;
  std::string GetString() const override;
  bool IsArray() const override;
  std::optional<std::vector<HoconValue*>> GetArray() const override;
  bool AppendText(std::string& out) const override;
  bool IsObject() const;
  HoconObject* GetObject() const;

  // Throws "cycle reference in path of <Path>" when the chain loops.
  void checkCycleRef() const;
  bool hasCycleRef() const;

  std::pmr::string Path;
  HoconValue* ResolvedValue = nullptr;
  bool IsOptional;
  std::pmr::string OrignialPath;
  CycleState cycleState = CycleState::Unknown;
};

// Settles the cycle check of every substitution once their resolution is final.
void MarkCycles(const std::vector<HoconSubstitution*>& substitutions);

}  // namespace hocon
