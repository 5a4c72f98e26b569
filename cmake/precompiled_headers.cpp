// Empty on purpose: the targets of cmake/CompileSpeed.cmake compile it only to build the
// precompiled headers that targets of their kind reuse.
