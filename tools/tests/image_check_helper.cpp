// Exports a fixed 41, which the importing fixture turns into 42.
extern "C" __declspec(dllexport) int image_check_helper_value() { return 41; }
