// The side file of our test plugins: beside the module, with the extension ".vxt",
// lines "key=value" that make one copy of a module behave differently from another
// (the keys belong to each plugin folder).
#pragma once

#include <map>
#include <string>

class TVxtOptions {
 public:
  // Reads the side file of the module that holds this code.
  static TVxtOptions ForThisModule();
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback) const;

 private:
  std::map<std::string, std::string> FValues;
};
