// Points the spooler stand-in at a build's interface module for one test,
// so that adding a printer and deleting a driver send it their events
// (KL_INTERFACE_MODULE); the destructor puts the variable back.
//
//   InterfaceModuleEnv events(KLUI64_PATH);   // a POSIX path
#pragma once

#include <optional>
#include <string>

class InterfaceModuleEnv {
 public:
  explicit InterfaceModuleEnv(const std::string& modulePath);
  ~InterfaceModuleEnv();
  InterfaceModuleEnv(const InterfaceModuleEnv&) = delete;
  InterfaceModuleEnv& operator=(const InterfaceModuleEnv&) = delete;

 private:
  std::optional<std::string> saved_;
};
