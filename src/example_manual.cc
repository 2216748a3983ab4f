// The example manual found from zelman-check's own file, as the install
// lays them out; the layout and the words come from the build.
#include "example_manual.h"

#include <filesystem>
#include <system_error>

const char root_folder_note[] = ZELMAN_ROOT_FOLDER_NOTE;

std::string path_from_program(const std::string& program, const std::string& from_program) {
  if (program.empty()) return "";
  // UTF-8 both ways, as the hosts give and show paths.
  const std::filesystem::path folder = std::filesystem::u8path(program).parent_path();
  return (folder / std::filesystem::u8path(from_program)).lexically_normal().u8string();
}

std::string installed_example_manual() {
  std::string manual = path_from_program(system_program_path(), ZELMAN_EXAMPLE_FROM_PROGRAM);
  std::error_code error;
  if (manual.empty() || !std::filesystem::is_regular_file(std::filesystem::u8path(manual), error)) {
    return "";
  }
  return manual;
}
