// The generator's errors. Readers and resolution throw them by value; the
// pipeline alone catches them, by reference to uilException, and prints the
// error banner from their three texts.
#ifndef FENDRO_GENERATOR_ERRORS_UILEXCEPTION_H_
#define FENDRO_GENERATOR_ERRORS_UILEXCEPTION_H_

#include <optional>
#include <string>
#include <utility>

/// A file and line of a form-handler source: the path as the generator
/// opened it, the line counted from 1.
struct uilErrorLocation {
  std::string path;
  long line = 0;
};

/// The base of every error the generator finds in its input. Each kind
/// below carries a source (where, as the banner prints it), a message (what)
/// and a detail (the item missing or unusable); the base holds the file and
/// line the error is about, when the generator knows them.
class uilException {
 public:
  virtual ~uilException() = default;
  /// The file and line the error is about; null when not known.
  const uilErrorLocation* getLocation() const { return location_ ? &*location_ : nullptr; }
  /// Set once by the reader or resolution step that knows the place; a
  /// handler catching the error by reference sets it before it passes on.
  void setLocation(std::string path, long line) {
    location_ = uilErrorLocation{std::move(path), line};
  }
  /// A copy of the text of the error, such as "Can't find".
  virtual std::string getMessage() const = 0;
  /// A copy of where the error was found: a line as read, a path, a name.
  virtual std::string getSource() const = 0;
  /// A copy of the item that was missing or cannot be used.
  virtual std::string getDetail() const = 0;

 protected:
  uilException() = default;
  uilException(const uilException&) = default;
  uilException& operator=(const uilException&) = default;

 private:
  std::optional<uilErrorLocation> location_;
};

/// The three texts every kind of generator error carries; the kinds differ
/// only in their type.
class uilErrorTexts : public uilException {
 public:
  uilErrorTexts(std::string detail, std::string message, std::string source)
      : source_(std::move(source)), detail_(std::move(detail)), message_(std::move(message)) {}
  uilErrorTexts(const uilErrorTexts&) = default;

  std::string getMessage() const override { return message_; }
  std::string getSource() const override { return source_; }
  std::string getDetail() const override { return detail_; }

 private:
  std::string source_;
  std::string detail_;
  std::string message_;
};

/// A source file that cannot be opened or holds no line ("Can't open",
/// "Empty file: ").
class uilFileError : public uilErrorTexts {
 public:
  using uilErrorTexts::uilErrorTexts;
};

/// A statement line that lacks a delimiter or a word ("Can't find", "Missing");
/// its source is the line as read.
class uilTokenError : public uilErrorTexts {
 public:
  using uilErrorTexts::uilErrorTexts;
};

/// A referenced object or handler that does not exist ("Can't find object",
/// "Can't find handler").
class uilObjectError : public uilErrorTexts {
 public:
  using uilErrorTexts::uilErrorTexts;
};

#endif  // FENDRO_GENERATOR_ERRORS_UILEXCEPTION_H_
