#pragma once

// Gives Qt the interfaces screen readers need beyond Qt's own: plain top-level windows as
// frames (AccessibleWindow), and options whose prompt stands elsewhere (PromptedOption).
// Once per process, with the application object.
void InstallAccessibleFactory();
