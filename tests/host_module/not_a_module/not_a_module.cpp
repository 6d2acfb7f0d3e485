// A library that loads but is no plug-in module: it exports a function of another name.

#if defined(_WIN32)
#define NOT_A_MODULE_EXPORT __declspec(dllexport)
#else
#define NOT_A_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" NOT_A_MODULE_EXPORT int NotTheModuleExport() {
    return 7;
}
