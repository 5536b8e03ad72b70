// The terms pages the client links to, served as static HTML.
#pragma once

namespace devserver {

extern const char* const kUserAgreementHtml;
extern const char* const kPrivacyPolicyHtml;

}  // namespace devserver
