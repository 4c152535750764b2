// The generator's errors. Readers and resolution throw them by value; the
// pipeline alone catches them, by reference to uilException, and prints the
// error banner from their three texts.
#ifndef FENDRO_GENERATOR_ERRORS_UILEXCEPTION_H_
#define FENDRO_GENERATOR_ERRORS_UILEXCEPTION_H_

#include <string>
#include <utility>

/// The base of every error the generator finds in its input. It holds no data;
/// each kind below carries a source (where), a message (what) and a detail
/// (the item missing or unusable).
class uilException {
 public:
  virtual ~uilException() = default;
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
