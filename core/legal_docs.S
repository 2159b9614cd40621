/* The four legal documents, embedded from data/ as read-only byte ranges.
   The paths are found through the project's root on the include path. */
  .section .rodata.kvm_legal,"a"

  .globl kvm_legal_license
kvm_legal_license:
  .incbin "data/license.txt"
  .globl kvm_legal_license_end
kvm_legal_license_end:

  .globl kvm_legal_privacy
kvm_legal_privacy:
  .incbin "data/privacy.txt"
  .globl kvm_legal_privacy_end
kvm_legal_privacy_end:

  .globl kvm_legal_sources
kvm_legal_sources:
  .incbin "data/sources.txt"
  .globl kvm_legal_sources_end
kvm_legal_sources_end:

  .globl kvm_legal_verify
kvm_legal_verify:
  .incbin "data/verify.txt"
  .globl kvm_legal_verify_end
kvm_legal_verify_end:
  .byte 0

  .section .note.GNU-stack,"",@progbits
