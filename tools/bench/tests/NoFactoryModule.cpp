// A shared module that loads but exports no processor factory: what veltrane-bench must refuse.

extern "C" __attribute__((visibility("default"))) int VeltraneBenchNotAnEngine()
{
    return 1;
}
