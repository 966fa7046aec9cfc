; Every ALU operation over a grid of operands, carry clear and set: the
; result and the N, V, Z and C flags go to the results area.
        .export runChecks, resultsLength

RESULTS = $2000
OP_COUNT = 17
resultsLength = OP_COUNT * 16 * 16 * 2 * 2

out     = $80
va      = $82
vm      = $83
carry   = $84
op      = $85
ia      = $86
im      = $87
vector  = $88
tmp     = $8A

        .segment "CODE"
runChecks:
        cld
        lda #<RESULTS
        sta out
        lda #>RESULTS
        sta out+1
        lda #0
        sta op
nextOp: lda op
        asl a
        tax
        lda opTable,x
        sta vector
        lda opTable+1,x
        sta vector+1
        lda #0
        sta ia
nextA:  lda #0
        sta im
nextM:  lda #0
        sta carry
nextC:  ldx ia
        lda values,x
        sta va
        ldx im
        lda values,x
        sta vm
        clv
        lda carry
        lsr a
        lda va
        jsr callOp
        php
        ldy #0
        sta (out),y
        pla
        and #$C3
        iny
        sta (out),y
        lda out
        clc
        adc #2
        sta out
        bcc :+
        inc out+1
:       inc carry
        lda carry
        cmp #2
        bne nextC
        inc im
        lda im
        cmp #16
        bne nextM
        inc ia
        lda ia
        cmp #16
        bne nextA
        inc op
        lda op
        cmp #OP_COUNT
        bne nextOp
        rts

callOp: jmp (vector)

opAdc:  adc vm
        rts
opSbc:  sbc vm
        rts
opAnd:  and vm
        rts
opOra:  ora vm
        rts
opEor:  eor vm
        rts
opCmp:  cmp vm
        rts
opBit:  bit vm
        rts
opAslA: asl a
        rts
opLsrA: lsr a
        rts
opRolA: rol a
        rts
opRorA: ror a
        rts
opAslM: sta tmp
        asl tmp
        php
        lda tmp
        plp
        rts
opRorM: sta tmp
        ror tmp
        php
        lda tmp
        plp
        rts
opIncM: sta tmp
        inc tmp
        php
        lda tmp
        plp
        rts
opDecM: sta tmp
        dec tmp
        php
        lda tmp
        plp
        rts
opCpx:  tax
        cpx vm
        rts
opCpy:  tay
        cpy vm
        rts

opTable:
        .word opAdc, opSbc, opAnd, opOra, opEor, opCmp, opBit, opAslA, opLsrA
        .word opRolA, opRorA, opAslM, opRorM, opIncM, opDecM, opCpx, opCpy
values:
        .byte $00, $01, $02, $0F, $10, $3F, $40, $7E, $7F, $80, $81, $C0, $EF, $F0, $FE, $FF
