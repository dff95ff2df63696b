// A module that imports a DLL which is not part of Windows and carries no version resource:
// the product image check must reject it.
extern "C" __declspec(dllimport) int image_check_helper_value();
extern "C" __declspec(dllexport) int image_check_fixture_value() { return image_check_helper_value() + 1; }
