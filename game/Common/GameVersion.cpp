// Version string shown by --help and the log.
namespace game {
const char* version() { return "0.1.0"; }
}  // namespace game
