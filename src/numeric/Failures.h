// The failures the program raises and catches. Each carries its message text;
// ClassName() gives the class name as the user and the command line see it.
#pragma once

#include <stdexcept>
#include <string>

namespace tracelon {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  virtual const char* ClassName() const noexcept = 0;
};

class EMathError : public Exception {
 public:
  using Exception::Exception;
};

#define TRACELON_FAILURE(Name, Base, DefaultText)                     \
  class Name : public Base {                                          \
   public:                                                            \
    Name() : Base(DefaultText) {}                                     \
    explicit Name(const std::string& message) : Base(message) {}      \
    const char* ClassName() const noexcept override { return #Name; } \
  };

TRACELON_FAILURE(EInvalidOp, EMathError, "Invalid floating point operation")
TRACELON_FAILURE(EZeroDivide, EMathError, "Floating point division by zero")
TRACELON_FAILURE(EOverflow, EMathError, "Floating point overflow")
TRACELON_FAILURE(EUnderflow, EMathError, "Floating point underflow")
TRACELON_FAILURE(EConvertError, Exception, "Conversion error")
TRACELON_FAILURE(EAccessViolation, Exception, "Access violation")
// Files: one that cannot be opened for reading, one that cannot be created,
// and one whose writing failed after it was created.
TRACELON_FAILURE(EFOpenError, Exception, "Cannot open file")
TRACELON_FAILURE(EFCreateError, Exception, "Cannot create file")
TRACELON_FAILURE(EWriteError, Exception, "Stream write error")

#undef TRACELON_FAILURE

}  // namespace tracelon
