/* A VST 2 host reduced to what a test needs: it opens a module, creates the effect through
 * VSTPluginMain (and checks that MAIN is the same entry), plays middle C for one second at
 * 48 kHz and prints the level of the output.
 *
 *   veltrane_vst2_host MODULE [--host-version N | --leave-open]
 *
 * With --leave-open it returns from main with the effect still open and the module loaded, as
 * hosts that quit without closing their plug-ins do.
 *
 * Exit status: 0 when the note sounds (or, with --host-version 0, when no effect is made),
 * 1 otherwise. */
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef AEffect* (*EntryPoint)(audioMasterCallback);

static VstIntPtr gHostVersion = 2400;
static int gLeaveOpen = 0;

static VstIntPtr HostCallback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr,
                              float opt)
{
    (void)effect;
    (void)index;
    (void)value;
    (void)opt;
    switch (opcode)
    {
        case audioMasterVersion:
            return gHostVersion;
        case audioMasterGetProductString:
            strcpy((char*)ptr, "Veltrane C Host");
            return 1;
        default:
            return 0;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: veltrane_vst2_host MODULE [--host-version N | --leave-open]\n");
        return 2;
    }
    if (argc == 4 && strcmp(argv[2], "--host-version") == 0)
    {
        gHostVersion = atol(argv[3]);
    }
    if (argc == 3 && strcmp(argv[2], "--leave-open") == 0)
    {
        gLeaveOpen = 1;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == NULL)
    {
        fprintf(stderr, "cannot open %s: %s\n", argv[1], dlerror());
        return 1;
    }
    EntryPoint entry = (EntryPoint)dlsym(module, "VSTPluginMain");
    EntryPoint alias = (EntryPoint)dlsym(module, "MAIN");
    if (entry == NULL || alias == NULL)
    {
        fprintf(stderr, "no VST 2 entry\n");
        return 1;
    }
    AEffect* effect = entry(HostCallback);
    if (gHostVersion == 0)
    {
        AEffect* other = alias(HostCallback);
        printf("effect %p, through MAIN %p\n", (void*)effect, (void*)other);
        return effect == NULL && other == NULL ? 0 : 1;
    }
    if (effect == NULL)
    {
        fprintf(stderr, "VSTPluginMain made no effect\n");
        return 1;
    }
    if (effect->magic != 0x56737450 || effect->uniqueID != 0x56656C32)
    {
        fprintf(stderr, "not the effect Vel2\n");
        return 1;
    }

    enum
    {
        kRate = 48000,
        kBlock = 512
    };
    effect->dispatcher(effect, effOpen, 0, 0, NULL, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, NULL, (float)kRate);
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, NULL, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, NULL, 0.0f);

    VstMidiEvent note;
    memset(&note, 0, sizeof(note));
    note.type = kVstMidiType;
    note.byteSize = sizeof(note);
    note.midiData[0] = (char)0x90;
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    struct
    {
        int numEvents;
        VstIntPtr pad;
        VstEvent* events[1];
    } events = {1, 0, {(VstEvent*)&note}};
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);

    static float left[kBlock];
    static float right[kBlock];
    float* outputs[2] = {left, right};
    double energy = 0.0;
    double peak = 0.0;
    const int blocks = kRate / kBlock;
    for (int b = 0; b < blocks; ++b)
    {
        effect->processReplacing(effect, NULL, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            if (!isfinite(left[i]) || !isfinite(right[i]))
            {
                fprintf(stderr, "non-finite sample\n");
                return 1;
            }
            energy += (double)left[i] * left[i] + (double)right[i] * right[i];
            peak = fmax(peak, fmax(fabs(left[i]), fabs(right[i])));
        }
    }
    const double rms = sqrt(energy / (2.0 * blocks * kBlock));
    if (gLeaveOpen)
    {
        printf("rms %.6f peak %.6f, effect left open\n", rms, peak);
        return rms > 1e-3 && peak <= 1.0 ? 0 : 1;
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, NULL, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, NULL, 0.0f);
    printf("rms %.6f peak %.6f\n", rms, peak);
    return rms > 1e-3 && peak <= 1.0 ? 0 : 1;
}
