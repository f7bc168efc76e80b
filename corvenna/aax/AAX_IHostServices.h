#pragma once

#include "AAX.h"

/** Services a host may offer the whole module; optional. @thread any */
class AAX_IHostServices
{
public:
    /** A failed condition of the module: source file, line and the condition's text. */
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line,
                                           const char* condition) = 0;

protected:
    ~AAX_IHostServices() = default;
};

/** The host services given at start-up, or null. @thread any */
AAX_IHostServices* AAX_GetHostServices();

/** Kept until the next call (null at shut-down). @thread host's non-real-time side */
void AAX_SetHostServices(AAX_IHostServices* hostServices);

/** Reports a failed condition to the host services, when there are any. @thread any */
void AAX_ReportAssertion(const char* file, int32_t line, const char* condition);

/** Reports `condition`'s text when it does not hold; nothing without host services. */
#define AAX_ASSERT(condition)                                                                      \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            AAX_ReportAssertion(__FILE__, __LINE__, #condition);                                   \
        }                                                                                          \
    } while (false)
