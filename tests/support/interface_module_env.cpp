/*
 * Sets KL_INTERFACE_MODULE for the object's lifetime, keeping any earlier value so the destructor
 * can restore it, or remove the variable when there was none.
 */
#include "interface_module_env.h"

#include <cstdlib>

namespace {
constexpr char kVariable[] = "KL_INTERFACE_MODULE";
}

InterfaceModuleEnv::InterfaceModuleEnv(const std::string& modulePath) {
  if (const char* old = std::getenv(kVariable)) saved_ = old;
  setenv(kVariable, modulePath.c_str(), 1);
}

InterfaceModuleEnv::~InterfaceModuleEnv() {
  if (saved_) setenv(kVariable, saved_->c_str(), 1);
  else unsetenv(kVariable);
}
