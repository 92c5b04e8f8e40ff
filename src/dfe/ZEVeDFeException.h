// The document framework's exceptions: one base the eSocial layer derives its own from, so a caller
// tells the framework's refusals from other failures.

#pragma once

#include <stdexcept>
#include <string>

// The document framework's error; the eSocial layer derives its own from it.
class EZEVeDFeException : public std::runtime_error {
public:
  explicit EZEVeDFeException(const std::string& msg) : std::runtime_error(msg) {}
  static EZEVeDFeException CreateDef(const std::string& msg) { return EZEVeDFeException(msg); }
};

// A certificate whose private key may not be exported.
class EZEVeDFeExceptionNoPrivateKey : public EZEVeDFeException {
public:
  using EZEVeDFeException::EZEVeDFeException;
};
