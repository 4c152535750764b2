// The error banner of a failed generator run.
#include "generator/errors/errorBanner.h"

#include <cstdio>
#include <iostream>

#include "files/diagnosticStyle.h"

void printGeneratorErrorBanner(const uilException& error) {
  printGeneratorErrorBanner(error, std::cout);
}

void printGeneratorErrorBanner(const uilException& error, std::ostream& out) {
  // std::endl flushes: each line is out before the next is formed, so a
  // banner cut short still shows every line written so far.
  out << std::endl;
  out << "!" << std::endl;
  out << "!     Fatal Errors Detected in UIL File !!" << std::endl;
  out << "!" << std::endl;
  out << "!     No Output UIL File is Generated !!" << std::endl;
  out << "!" << std::endl;
  out << "! Error Source : " << error.getSource() << std::endl;
  out << "! Error Message: " << error.getMessage() << " " << error.getDetail() << std::endl;
  out << "!" << std::endl;
}

std::string generatorErrorLine(const uilException& error) {
  const uilErrorLocation* location = error.getLocation();
  if (location == nullptr) {
    return std::string();
  }
  return location->path + ":" + std::to_string(location->line) + ": error: " + error.getMessage() +
         " " + error.getDetail() + "\n";
}

void printGeneratorErrorLine(const uilException& error) {
  if (!gnuDiagnostics()) {
    return;
  }
  const std::string line = generatorErrorLine(error);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}
