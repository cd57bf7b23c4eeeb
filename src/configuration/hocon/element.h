// The pieces a value is made of: literals, arrays, objects, substitutions and
// (read in place of a substitution) earlier values. Every piece answers the
// same four questions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
  explicit HoconLiteral(std::string value)
      : HoconElement(ElementKind::Literal), value(std::move(value)) {}
  bool IsString() const override { return true; }
  std::string GetString() const override { return value; }
  bool IsArray() const override { return false; }
  std::optional<std::vector<HoconValue*>> GetArray() const override;
  bool AppendText(std::string& out) const override;
  std::string String() const { return value; }

  std::string value;
};

class HoconArray : public HoconElement {
 public:
  HoconArray() : HoconElement(ElementKind::Array) {}
  bool IsString() const override { return false; }
  std::string GetString() const override;
  bool IsArray() const override { return true; }
  std::optional<std::vector<HoconValue*>> GetArray() const override { return values; }
  std::string String() const;

  std::vector<HoconValue*> values;
};

// Whether following a substitution's chain of resolved values comes back to a
// value already seen; computed once when the parse that resolved it ends.
enum class CycleState : uint8_t { Unknown, Clean, Cyclic };

class HoconSubstitution : public HoconElement {
 public:
  HoconSubstitution(std::string path, bool isOptional)
      : HoconElement(ElementKind::Substitution), Path(path), IsOptional(isOptional),
        OrignialPath(std::move(path)) {}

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

  std::string Path;
  HoconValue* ResolvedValue = nullptr;
  bool IsOptional;
  std::string OrignialPath;
  CycleState cycleState = CycleState::Unknown;
};

// Settles the cycle check of every substitution once their resolution is final.
void MarkCycles(const std::vector<HoconSubstitution*>& substitutions);

}  // namespace hocon
